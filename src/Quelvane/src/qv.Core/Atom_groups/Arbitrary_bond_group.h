#ifndef QV_ATOM_GROUPS_ARBITRARY_BOND_GROUP_H
#define QV_ATOM_GROUPS_ARBITRARY_BOND_GROUP_H

#include "Atom_groups/Bond_group.h"
#include "Atom_groups/Group_index.h"
#include "Collections/Array_of.h"

namespace QV {

// Bonds in the order they were added; refers to them and owns none.
class Arbitrary_bond_group : public Bond_group {
 public:
  Arbitrary_bond_group() = default;
  ~Arbitrary_bond_group() override = default;

  int bond_count() const override { return bonds_.size(); }
  // A wrong index fails.
  const Bond& bond(int i) const override { return bonds_.at(checked(i)); }
  Bond& bond(int i) override { return bonds_.at(checked(i)); }
  void add(Bond& bond) { bonds_.append(&bond); }

 private:
  int checked(int i) const { return checked_group_index(i, bonds_.size(), "group", "bonds"); }

  Array_of_ref<Bond> bonds_;
};

}  // namespace QV

#endif
