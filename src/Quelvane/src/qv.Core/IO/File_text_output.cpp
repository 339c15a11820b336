/*
 * Prints to a File_ptr without throwing and keeps the first write error. close flushes and closes
 * the file, then turns that error into a Flaw that names the path.
 */
#include "IO/File_text_output.h"

#include "Util/Flaw.h"

#include <cerrno>
#include <cstring>

namespace QV {

File_text_output::File_text_output(const Text& path, const char* mode) : file_(path, mode), path_(path) {}

void File_text_output::check(bool written) {
  // errno is cleared before each C call, so a 0 here means the call set no error and EIO is kept
  // instead; a later error never replaces the first.
  if (!written && error_ == 0) error_ = errno != 0 ? errno : EIO;
}

Text_output& File_text_output::print(const Text& text) {
  if (file_.file() == nullptr) return *this;
  errno = 0;
  check(std::fprintf(file_.file(), "%s", text.c_str()) >= 0);
  return *this;
}

Text_output& File_text_output::print_line(const Text& text) {
  if (file_.file() == nullptr) return *this;
  errno = 0;
  check(std::fprintf(file_.file(), "%s\n", text.c_str()) >= 0);
  return *this;
}

Text_output& File_text_output::flush() {
  if (file_.file() == nullptr) return *this;
  errno = 0;
  check(std::fflush(file_.file()) == 0);
  return *this;
}

void File_text_output::close() {
  if (file_.file() != nullptr) {
    flush();
    errno = 0;
    check(file_.close());
  }
  if (error_ != 0) QV_FLAW(Text("Can not write file ") + path_ + ": " + std::strerror(error_) + ".");
}

}  // namespace QV
