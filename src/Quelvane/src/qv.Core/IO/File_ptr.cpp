/*
 * Owns a FILE opened by fopen and raises a Flaw when the open fails; close and the destructor each
 * close it once and leave the pointer null.
 */
#include "IO/File_ptr.h"

#include "Util/Flaw.h"

namespace QV {

File_ptr::File_ptr(const Text& path, const char* mode) : file_(std::fopen(path.c_str(), mode)) {
  if (!file_) QV_FLAW(Text("Can not open file ") + path + ".");
}

bool File_ptr::close() {
  if (!file_) return true;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return closed;
}

File_ptr::~File_ptr() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace QV
