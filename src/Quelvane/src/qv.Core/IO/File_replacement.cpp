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
// takes none, and then error holds why.
Text new_file_beside(const Text& target, int& error) {
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const Text name = target + ".part-" + Text(static_cast<int>(::getpid())) + "-" + Text(static_cast<int>(++serial));
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    error = errno;
    if (error != EEXIST) break;
  }
  return Text();
}

}  // namespace

File_replacement::File_replacement(const Text& path) : target_(resolved(path)) {
  struct stat existing {};
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  // A folder opens as no file: the failure says what stands there.
  if (exists && S_ISDIR(existing.st_mode)) QV_FLAW(Text("Can not write file ") + path + ": it is a folder.");
  in_place_ = exists && !S_ISREG(existing.st_mode);
  if (in_place_) {
    out_ = std::make_unique<File_text_output>(target_, "w");
    return;
  }
  // A file its owner made read-only is not replaced behind the owner's back (renaming over it
  // would succeed in a writable folder, and root may write it anyway).
  if (exists && ((existing.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0))
    QV_FLAW(Text("Can not write file ") + path + ": it is read-only.");
  int error = 0;
  written_ = new_file_beside(target_, error);
  if (written_.is_blank()) QV_FLAW(Text("Can not write file ") + path + ": " + std::strerror(error) + ".");
  try {
    out_ = std::make_unique<File_text_output>(written_, "w");
  } catch (...) {
    std::remove(written_.c_str());
    throw;
  }
  mode_ = exists ? static_cast<int>(existing.st_mode & 07777) : -1;
}

File_replacement::~File_replacement() {
  out_.reset();
  if (!committed_ && !in_place_ && !written_.is_blank()) std::remove(written_.c_str());
}

Text_output& File_replacement::output() { return *out_; }

void File_replacement::commit() {
  try {
    out_->close();
  } catch (const Flaw&) {
    if (in_place_) throw;
    // The new file is this object's business: the failure names the file the caller writes.
    QV_FLAW(Text("Can not write file ") + target_ + ": " + std::strerror(out_->error()) + ".");
  }
  if (!in_place_) {
    // The old file's permissions, given once the new one is written (a read-only copy could not be).
    if (mode_ >= 0) ::chmod(written_.c_str(), static_cast<mode_t>(mode_));
    // On disk before it replaces the old file, so a crash leaves one of the two whole.
    const int fd = ::open(written_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
    if (std::rename(written_.c_str(), target_.c_str()) != 0)
      QV_FLAW(Text("Can not write file ") + target_ + ": " + std::strerror(errno) + ".");
  }
  committed_ = true;
}

}  // namespace QV
