#ifndef QV_ATOM_GROUPS_ARBITRARY_ATOM_GROUP_H
#define QV_ATOM_GROUPS_ARBITRARY_ATOM_GROUP_H

#include "Atom_groups/Expanded_atom_group.h"
#include "Atom_groups/Atom_ref_list.h"

namespace QV {

// A list of atoms in the order they were added; an atom added twice is listed twice.
// It refers to its atoms and owns none.
class Arbitrary_atom_group : public Atom_ref_list<Expanded_atom_group> {
 public:
  Arbitrary_atom_group() = default;
  ~Arbitrary_atom_group() override = default;

  void add(Atom& atom) override { append(atom); }
};

}  // namespace QV

#endif
