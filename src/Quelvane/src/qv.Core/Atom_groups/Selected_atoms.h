#ifndef QV_ATOM_GROUPS_SELECTED_ATOMS_H
#define QV_ATOM_GROUPS_SELECTED_ATOMS_H

#include "Atom_groups/Atom_group.h"
#include "Atom_groups/Group_index.h"
#include "Collections/Array_of.h"

namespace QV {

// The atoms of a model (or of any group) whose kit reports them selected, collected once when
// this group is made, in the model's order; later selection changes do not reach it.
class Selected_atoms : public Atom_group {
 public:
  explicit Selected_atoms(Atom_group& model);
  ~Selected_atoms() override = default;

  int atom_count() const override { return atoms_.size(); }
  // A wrong index fails.
  const Atom& atom(int i) const override { return atoms_.at(checked(i)); }
  Atom& atom(int i) override { return atoms_.at(checked(i)); }

 private:
  int checked(int i) const { return checked_group_index(i, atoms_.size(), "group", "atoms"); }

  Array_of_ref<Atom> atoms_;
};

}  // namespace QV

#endif
