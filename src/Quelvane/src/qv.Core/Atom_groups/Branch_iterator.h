#ifndef QV_ATOM_GROUPS_BRANCH_ITERATOR_H
#define QV_ATOM_GROUPS_BRANCH_ITERATOR_H

#include "Atom_groups/Molecular_width_iterator.h"

namespace QV {

// A breadth-first walk from the start atom that never enters the excluded atom (it is marked
// as the walk begins), so what lies beyond it is reached only through other paths.
class Branch_iterator : public Molecular_width_iterator {
 public:
  Branch_iterator(Atom& start, Atom& excluded);
  ~Branch_iterator() override = default;
};

}  // namespace QV

#endif
