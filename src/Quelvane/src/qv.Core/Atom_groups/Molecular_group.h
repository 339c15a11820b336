#ifndef QV_ATOM_GROUPS_MOLECULAR_GROUP_H
#define QV_ATOM_GROUPS_MOLECULAR_GROUP_H

#include "Util/DbC.h"

namespace QV {

class Molecule;

// A read-only list of molecules owned elsewhere (a model, a kind of like molecules).
class Molecular_group : public Object {
 public:
  ~Molecular_group() override = default;
  virtual int molecule_count() const = 0;
  virtual const Molecule& molecule(int i) const = 0;
  virtual Molecule& molecule(int i) = 0;
};

}  // namespace QV

#endif
