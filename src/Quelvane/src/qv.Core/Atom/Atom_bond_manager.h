#ifndef QV_ATOM_ATOM_BOND_MANAGER_H
#define QV_ATOM_ATOM_BOND_MANAGER_H

namespace QV {

class Atom;
class Bond;

// The face through which a bond registers itself with its two atoms and leaves them again.
class Atom_bond_manager {
 public:
  virtual ~Atom_bond_manager() = default;
  virtual void add_bond(Bond& bond) = 0;
  virtual void add_bound(Atom& atom) = 0;
  // Remove the first equal entry; "No such reference." when there is none, lists unchanged.
  virtual void remove_bond(Bond& bond) = 0;
  virtual void remove_bound(Atom& atom) = 0;
  // Takes the bond and the bound atom at the bond's own index out of both lists, so the two
  // lists keep pairing up whatever else the atom lists; "No such reference." when the bond is
  // not listed, lists unchanged.
  virtual void unregister_bond(Bond& bond) = 0;
  // Empties both lists; deletes nothing.
  virtual void clear_bonds() = 0;
};

}  // namespace QV

#endif
