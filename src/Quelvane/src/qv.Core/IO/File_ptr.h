#ifndef QV_IO_FILE_PTR_H
#define QV_IO_FILE_PTR_H

#include <cstdio>

namespace QV {

class Text;

// An open C file that closes itself. A path that cannot be opened raises a Flaw,
// so a File_ptr always holds an open file.
class File_ptr {
 public:
  File_ptr(const Text& path, const char* mode);
  ~File_ptr();
  File_ptr(const File_ptr&) = delete;
  File_ptr& operator=(const File_ptr&) = delete;

  std::FILE* file() const { return file_; }
  // Closes the file now; false when the C library could not (buffered data lost). The file
  // pointer is null afterwards either way.
  bool close();

 private:
  std::FILE* file_;
};

}  // namespace QV

#endif
