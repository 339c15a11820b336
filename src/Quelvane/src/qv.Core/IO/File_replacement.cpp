#include "IO/File_replacement.h"

#include "IO/File_text_output.h"
#include "Util/Flaw.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QV {

namespace {

// The file a path names in the end: a symbolic link is followed, so the link survives.
Text resolved(const Text& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  const Text name(real);
  std::free(real);
  return name;
}

// A new, empty file beside the target, made by this process alone; empty text when the folder
// takes none.
Text new_file_beside(const Text& target) {
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const Text name = target + ".part-" + Text(static_cast<int>(::getpid())) + "-" + Text(static_cast<int>(++serial));
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) break;
  }
  return Text();
}

}  // namespace

File_replacement::File_replacement(const Text& path) : target_(resolved(path)) {
  struct stat existing {};
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  in_place_ = exists && !S_ISREG(existing.st_mode);
  if (in_place_) {
    out_ = std::make_unique<File_text_output>(target_, "w");
    return;
  }
  written_ = new_file_beside(target_);
  if (written_.is_blank()) QV_FLAW(Text("Can not open file ") + path + ".");
  if (exists) ::chmod(written_.c_str(), existing.st_mode & 07777);
  try {
    out_ = std::make_unique<File_text_output>(written_, "w");
  } catch (...) {
    std::remove(written_.c_str());
    throw;
  }
}

File_replacement::~File_replacement() {
  out_.reset();
  if (!committed_ && !in_place_ && !written_.is_blank()) std::remove(written_.c_str());
}

Text_output& File_replacement::output() { return *out_; }

void File_replacement::commit() {
  out_->close();
  if (!in_place_) {
    // On disk before it replaces the old file, so a crash leaves one of the two whole.
    const int fd = ::open(written_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
    if (std::rename(written_.c_str(), target_.c_str()) != 0)
      QV_FLAW(Text("Can not replace file ") + target_ + ": " + std::strerror(errno) + ".");
  }
  committed_ = true;
}

}  // namespace QV
