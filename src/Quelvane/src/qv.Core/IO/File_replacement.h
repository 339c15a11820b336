#ifndef QV_IO_FILE_REPLACEMENT_H
#define QV_IO_FILE_REPLACEMENT_H

#include "Util/Text.h"

#include <memory>

namespace QV {

class File_text_output;
class Text_output;

// Writes a file so that it ends up whole or untouched: the text goes to a new file in the same
// folder, which takes the old file's place (and its permissions) only once every byte was
// written. A device or a pipe is written in place, since nothing can be renamed over it; a
// symbolic link keeps pointing where it did and its target is replaced.
class File_replacement {
 public:
  // A Flaw "Can not write file <path>: <why>." when nothing can be written there; the why of an
  // existing file without write permission is "it is read-only", of a folder "it is a folder".
  explicit File_replacement(const Text& path);
  // Without a commit the old file stays as it was and the new one is removed.
  ~File_replacement();
  File_replacement(const File_replacement&) = delete;
  File_replacement& operator=(const File_replacement&) = delete;

  Text_output& output();
  // Closes the new file and puts it in place; a Flaw saying why (naming the path given, never
  // the new file's) when it can not, and then the old file is still there unchanged.
  void commit();

 private:
  Text target_;
  Text written_;
  std::unique_ptr<File_text_output> out_;
  bool in_place_ = false;
  bool committed_ = false;
  int mode_ = -1;  // the old file's permissions, -1 for a new file
};

}  // namespace QV

#endif
