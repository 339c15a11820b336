#ifndef QV_ATOM_GROUPS_ARBITRARY_MOLECULAR_GROUP_H
#define QV_ATOM_GROUPS_ARBITRARY_MOLECULAR_GROUP_H

#include "Atom_groups/Group_index.h"
#include "Atom_groups/Molecular_group.h"
#include "Collections/Array_of.h"

namespace QV {

// Molecules in the order they were added; refers to them and owns none.
class Arbitrary_molecular_group : public Molecular_group {
 public:
  Arbitrary_molecular_group() = default;
  ~Arbitrary_molecular_group() override = default;

  int molecule_count() const override { return molecules_.size(); }
  // A wrong index fails.
  const Molecule& molecule(int i) const override { return molecules_.at(checked(i)); }
  Molecule& molecule(int i) override { return molecules_.at(checked(i)); }
  void add(Molecule& molecule) { molecules_.append(&molecule); }

 private:
  int checked(int i) const { return checked_group_index(i, molecules_.size(), "group", "molecules"); }

  Array_of_ref<Molecule> molecules_;
};

}  // namespace QV

#endif
