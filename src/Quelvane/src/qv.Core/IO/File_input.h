#ifndef QV_IO_FILE_INPUT_H
#define QV_IO_FILE_INPUT_H

#include "IO/File_ptr.h"
#include "IO/Input.h"
#include "Util/DbC.h"

namespace QV {

// Reads a text file. Lines keep their line end, whichever of LF, CR LF, LF CR or CR it is.
// At the end of the file every read answers false.
class File_input : public Input, public DbC {
 public:
  explicit File_input(const Text& path);

  bool next_line(char* buffer, int size) override;
  bool next_word(char* buffer, int size) override;
  bool next_integer(int& value) override;
  bool next_float(float& value) override;
  bool next_double(double& value) override;

 private:
  File_ptr file_;
};

}  // namespace QV

#endif
