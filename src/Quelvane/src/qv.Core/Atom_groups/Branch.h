#ifndef QV_ATOM_GROUPS_BRANCH_H
#define QV_ATOM_GROUPS_BRANCH_H

#include "Atom_groups/Arbitrary_atom_group.h"

namespace QV {

// The atoms on the start atom's side of the bond start-excluded, start first, in breadth-first
// order: what moves when a bond length, angle or torsion about that bond is changed.
// When the bond lies in a ring the walk reaches another neighbour of the excluded atom; then the
// excluded atom and the atoms only it leads to are added after the others and the ring flag is
// set, so the branch is the whole molecule. The test needs no molecule links. No atom keeps the
// visit mark afterwards.
class Branch : public Arbitrary_atom_group {
 public:
  Branch(Atom& start, Atom& excluded);
  ~Branch() override = default;

  bool is_ring() const { return ring_ != 0; }

 private:
  unsigned char ring_ = 0;
};

}  // namespace QV

#endif
