#ifndef QV_IO_INPUT_H
#define QV_IO_INPUT_H

// A reader of lines, words and numbers. Each read answers true when it read something.
class Input {
 public:
  virtual ~Input() = default;
  // One line into a buffer of `size` bytes (at least 3), its line end kept; a longer line comes
  // in pieces.
  virtual bool next_line(char* buffer, int size) = 0;
  // One word delimited by white space, cut to fit a buffer of `size` bytes.
  virtual bool next_word(char* buffer, int size) = 0;
  virtual bool next_integer(int& value) = 0;
  virtual bool next_float(float& value) = 0;
  virtual bool next_double(double& value) = 0;
};

#endif
