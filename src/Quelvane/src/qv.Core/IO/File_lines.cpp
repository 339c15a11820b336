#include "IO/File_lines.h"

#include "Util/Text.h"

#include <cstdlib>
#include <sys/types.h>

namespace QV {

File_lines::File_lines(const Text& path) : file_(std::fopen(path.c_str(), "rb")) {
  // Large files read in large blocks: fewer system calls than the default buffer.
  if (file_ != nullptr) std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
}

File_lines::~File_lines() {
  if (file_ != nullptr) std::fclose(file_);
  std::free(buffer_);
}

bool File_lines::next() {
  if (file_ == nullptr) return false;
  const ssize_t n = ::getline(&buffer_, &capacity_, file_);
  if (n < 0) {
    line_ = std::string_view();
    return false;
  }
  std::size_t size = static_cast<std::size_t>(n);
  if (size > 0 && buffer_[size - 1] == '\n') --size;
  if (size > 0 && buffer_[size - 1] == '\r') --size;
  line_ = std::string_view(buffer_, size);
  ++number_;
  return true;
}

}  // namespace QV
