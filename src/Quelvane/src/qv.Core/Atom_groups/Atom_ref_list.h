#ifndef QV_ATOM_GROUPS_ATOM_REF_LIST_H
#define QV_ATOM_GROUPS_ATOM_REF_LIST_H

#include "Atom_groups/Group_index.h"
#include "Collections/Array_of.h"

namespace QV {

class Atom;

// The storage of the atom groups that list atoms owned elsewhere: references in the order they
// were put in, with every access checked. Base is the group interface the list implements.
template <class Base>
class Atom_ref_list : public Base {
 public:
  int atom_count() const override { return atoms_.size(); }
  // A wrong index fails.
  const Atom& atom(int i) const override { return atoms_.at(checked(i)); }
  Atom& atom(int i) override { return atoms_.at(checked(i)); }

 protected:
  void append(Atom& atom) { atoms_.append(&atom); }

 private:
  int checked(int i) const { return checked_group_index(i, atoms_.size(), "group", "atoms"); }

  Array_of_ref<Atom> atoms_;
};

}  // namespace QV

#endif
