#ifndef QV_ATOM_GROUPS_DISJOINT_GROUP_OF_ATOMS_H
#define QV_ATOM_GROUPS_DISJOINT_GROUP_OF_ATOMS_H

#include "Atom_groups/Atom_group.h"

namespace QV {

// An atom group of which an atom is a member of at most one instance: molecules, residues.
class Disjoint_group_of_atoms : public Atom_group {
 public:
  ~Disjoint_group_of_atoms() override = default;
};

}  // namespace QV

#endif
