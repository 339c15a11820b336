#ifndef QV_TABLE_TABLE_FROM_FILE_H
#define QV_TABLE_TABLE_FROM_FILE_H

#include "Table/Table_impl.h"

namespace QV {

// A table read from a tab-separated text file: one row per line of the file (no header is
// recognised), each field converted to its column's type in the prototype line (adopted).
// A file that cannot be read is reported to the user and thrown as a Text.
class Table_from_file : public Table_impl {
 public:
  Table_from_file(const Text& file_name, Line* prototype);
};

}  // namespace QV

#endif
