#ifndef QV_IO_FILE_TEXT_OUTPUT_H
#define QV_IO_FILE_TEXT_OUTPUT_H

#include "IO/File_ptr.h"
#include "IO/Text_output.h"

namespace QV {

// A text output written to a file opened with a C open mode ("w" truncates, "a" appends).
class File_text_output : public Text_output {
 public:
  File_text_output(const Text& path, const char* mode);

  Text_output& print(const Text& text) override;
  Text_output& print_line(const Text& text) override;
  Text_output& flush() override;

 private:
  File_ptr file_;
};

}  // namespace QV

#endif
