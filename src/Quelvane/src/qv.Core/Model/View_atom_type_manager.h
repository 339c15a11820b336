#ifndef QV_MODEL_VIEW_ATOM_TYPE_MANAGER_H
#define QV_MODEL_VIEW_ATOM_TYPE_MANAGER_H

#include "Model/View_atom_type.h"

#include <vector>

namespace QV {

// The display atom types, in file order, read from "vatoms.cnf" of the Parameters folder on the
// first call of instance() and fixed from then on. The table lies between a line whose first word
// is "BEGIN" and one whose first word is "END" (or the file's end); rows whose first word begins
// with "//" are comments.
class View_atom_type_manager {
 public:
  // The process-wide table; a file that can not be opened or read fails, and the next call
  // tries again.
  static View_atom_type_manager& instance();

  // Reads the table from the file at the path.
  explicit View_atom_type_manager(const Text& path);

  // The first row of that name (exact, case-sensitive); none fails with
  // "Type '<name>' was not found.".
  const View_atom_type& find(const char* name) const;
  int size() const { return static_cast<int>(rows_.size()); }
  const View_atom_type& at(int i) const { return rows_.at(i); }

 private:
  std::vector<View_atom_type> rows_;
};

}  // namespace QV

#endif
