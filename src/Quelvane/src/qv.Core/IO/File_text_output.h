#ifndef QV_IO_FILE_TEXT_OUTPUT_H
#define QV_IO_FILE_TEXT_OUTPUT_H

#include "IO/File_ptr.h"
#include "IO/Text_output.h"
#include "Util/Text.h"

namespace QV {

// A text output written to a file opened with a C open mode ("w" truncates, "a" appends).
// Printing never fails on the spot (a log keeps going on a full disk); the first write error is
// remembered, and close tells whether everything reached the file.
class File_text_output : public Text_output {
 public:
  File_text_output(const Text& path, const char* mode);

  Text_output& print(const Text& text) override;
  Text_output& print_line(const Text& text) override;
  Text_output& flush() override;

  // True once a print, flush or close could not write.
  bool failed() const { return error_ != 0; }
  // The errno of the first failed write, 0 while none failed.
  int error() const { return error_; }
  // Flushes and closes the file; a Flaw "Can not write file <path>: <reason>." when anything
  // printed did not reach it. Later prints are lost.
  void close();

 private:
  void check(bool written);

  File_ptr file_;
  Text path_;
  int error_ = 0;
};

}  // namespace QV

#endif
