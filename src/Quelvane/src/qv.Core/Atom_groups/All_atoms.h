#ifndef QV_ATOM_GROUPS_ALL_ATOMS_H
#define QV_ATOM_GROUPS_ALL_ATOMS_H

#include "Atom_groups/Atom_group.h"
#include "Atom_groups/Group_index.h"
#include "Collections/Array_of.h"

namespace QV {

// Every atom of another group (normally a model) as it was when this group was made, in its
// order. Making it shows every atom that has drawings, so the whole group is visible.
class All_atoms : public Atom_group {
 public:
  explicit All_atoms(Atom_group& source);
  ~All_atoms() override = default;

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
