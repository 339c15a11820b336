#ifndef QV_ATOM_GROUPS_SELECTED_ATOMS_H
#define QV_ATOM_GROUPS_SELECTED_ATOMS_H

#include "Atom_groups/Atom_group.h"
#include "Atom_groups/Atom_ref_list.h"

namespace QV {

// The atoms of a model (or of any group) whose kit reports them selected, collected once when
// this group is made, in the model's order; later selection changes do not reach it.
class Selected_atoms : public Atom_ref_list<Atom_group> {
 public:
  explicit Selected_atoms(Atom_group& model);
  ~Selected_atoms() override = default;

};

}  // namespace QV

#endif
