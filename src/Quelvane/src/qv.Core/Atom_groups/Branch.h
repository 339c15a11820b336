#ifndef QV_ATOM_GROUPS_BRANCH_H
#define QV_ATOM_GROUPS_BRANCH_H

#include "Atom_groups/Arbitrary_atom_group.h"

namespace QV {

// The atoms on the start atom's side of the bond start-excluded, start first, in breadth-first
// order: what moves when a bond length, angle or torsion about that bond is changed.
// When the bond lies in a ring every atom of the molecule is reached without the excluded atom;
// then the excluded atom is added last and the ring flag is set, so the branch is the whole
// molecule. The ring test reads the start atom's molecule link, so it needs current molecules;
// an atom of no molecule never finds a ring. No atom keeps the visit mark afterwards.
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
