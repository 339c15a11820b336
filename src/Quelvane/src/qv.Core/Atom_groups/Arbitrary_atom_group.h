#ifndef QV_ATOM_GROUPS_ARBITRARY_ATOM_GROUP_H
#define QV_ATOM_GROUPS_ARBITRARY_ATOM_GROUP_H

#include "Atom_groups/Expanded_atom_group.h"
#include "Atom_groups/Group_index.h"
#include "Collections/Array_of.h"

namespace QV {

// A list of atoms in the order they were added; an atom added twice is listed twice.
// It refers to its atoms and owns none.
class Arbitrary_atom_group : public Expanded_atom_group {
 public:
  Arbitrary_atom_group() = default;
  ~Arbitrary_atom_group() override = default;

  int atom_count() const override { return atoms_.size(); }
  // A wrong index fails.
  const Atom& atom(int i) const override { return atoms_.at(checked(i)); }
  Atom& atom(int i) override { return atoms_.at(checked(i)); }
  void add(Atom& atom) override { atoms_.append(&atom); }

 private:
  int checked(int i) const { return checked_group_index(i, atoms_.size(), "group", "atoms"); }

  Array_of_ref<Atom> atoms_;
};

}  // namespace QV

#endif
