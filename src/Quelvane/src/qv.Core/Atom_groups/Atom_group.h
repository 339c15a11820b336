#ifndef QV_ATOM_GROUPS_ATOM_GROUP_H
#define QV_ATOM_GROUPS_ATOM_GROUP_H

#include "Util/DbC.h"

namespace QV {

class Atom;

// A read-only list of atoms owned elsewhere: a model, a molecule, a residue, a bond, a selection.
// Indices run from 0 to atom_count() - 1.
class Atom_group : public DbC {
 public:
  ~Atom_group() override = default;
  virtual int atom_count() const = 0;
  virtual const Atom& atom(int i) const = 0;
  virtual Atom& atom(int i) = 0;
};

}  // namespace QV

#endif
