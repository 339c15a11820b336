#ifndef QV_IO_FILE_LINES_H
#define QV_IO_FILE_LINES_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace QV {

class Text;

// The lines of a text file one after another, read through one block and one line buffer, so
// that reading a file costs no allocation per line. A line comes without its line end: LF,
// CR LF or a lone CR (files from old Macintosh programs); it stays valid until the next call of
// next(). A UTF-8 byte-order mark before the first line is no part of it. A line longer than
// max_line characters is no line of a text file (a binary file, a link to /dev/zero): next()
// throws a Text naming the line instead of growing without bound. So does a line that starts
// with a byte-order mark where none belongs: a UTF-8 one after the first line (two files joined
// with cat) or a UTF-16 one anywhere (text no reader here takes); passed over, its record would
// be lost without a word.
class File_lines {
 public:
  static constexpr std::size_t max_line = std::size_t(1) << 24;

  // Opens the file for reading; is_open() says whether it could.
  explicit File_lines(const Text& path);
  ~File_lines();
  File_lines(const File_lines&) = delete;
  File_lines& operator=(const File_lines&) = delete;

  bool is_open() const { return file_ != nullptr; }
  // The next line; false at the end of the file (or when it can not be read further).
  bool next();
  // Passes over n lines; false when the file ended first.
  bool skip(int n);
  std::string_view line() const { return line_; }
  // False when the file ends the current line, not a line end: a file cut short ends so.
  bool line_ended() const { return line_ended_; }
  // The 1-based number of the current line; 0 before the first.
  int number() const { return number_; }
  // True when reading stopped on an error rather than at the end (a folder, a failing disk).
  bool read_failed() const { return file_ != nullptr && std::ferror(file_) != 0; }

 private:
  // The next line as the file holds it.
  bool read_line();
  // Refills the block; false when the file has nothing more.
  bool fill();
  // Appends block characters to the long line, refusing one beyond the limit.
  void keep(const char* from, std::size_t count);

  std::FILE* file_;
  std::string path_;  // for the refusal
  char* block_ = nullptr;
  std::size_t at_ = 0, end_ = 0;
  std::string long_;  // a line that runs over the end of the block
  std::string_view line_;
  int number_ = 0;
  bool line_ended_ = true;
};

}  // namespace QV

#endif
