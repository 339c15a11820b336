#ifndef QV_IO_FILE_LINES_H
#define QV_IO_FILE_LINES_H

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace QV {

class Text;

// The lines of a text file one after another, each read into the same buffer, so that reading
// a file costs no allocation per line. A line comes without its line end (LF or CR LF); it
// stays valid until the next call of next().
class File_lines {
 public:
  // Opens the file for reading; is_open() says whether it could.
  explicit File_lines(const Text& path);
  ~File_lines();
  File_lines(const File_lines&) = delete;
  File_lines& operator=(const File_lines&) = delete;

  bool is_open() const { return file_ != nullptr; }
  // The next line; false at the end of the file (or when it can not be read further).
  bool next();
  std::string_view line() const { return line_; }
  // The 1-based number of the current line; 0 before the first.
  int number() const { return number_; }

 private:
  std::FILE* file_;
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
  std::string_view line_;
  int number_ = 0;
};

}  // namespace QV

#endif
