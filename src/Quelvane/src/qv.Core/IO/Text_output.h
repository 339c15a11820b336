#ifndef QV_IO_TEXT_OUTPUT_H
#define QV_IO_TEXT_OUTPUT_H

namespace QV {

class Text;

// A sink for text records. Every operation returns the output so that calls chain.
class Text_output {
 public:
  virtual Text_output& print(const Text& text) = 0;       // the characters as they are
  virtual Text_output& print_line(const Text& text) = 0;  // the characters and a newline
  virtual Text_output& flush() { return *this; }
  virtual ~Text_output() = default;
};

}  // namespace QV

#endif
