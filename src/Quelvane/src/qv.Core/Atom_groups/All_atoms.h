#ifndef QV_ATOM_GROUPS_ALL_ATOMS_H
#define QV_ATOM_GROUPS_ALL_ATOMS_H

#include "Atom_groups/Atom_group.h"
#include "Atom_groups/Atom_ref_list.h"

namespace QV {

// Every atom of another group (normally a model) as it was when this group was made, in its
// order. Making it shows every atom that has drawings, so the whole group is visible.
class All_atoms : public Atom_ref_list<Atom_group> {
 public:
  explicit All_atoms(Atom_group& source);
  ~All_atoms() override = default;

};

}  // namespace QV

#endif
