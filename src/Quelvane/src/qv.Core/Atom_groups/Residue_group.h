#ifndef QV_ATOM_GROUPS_RESIDUE_GROUP_H
#define QV_ATOM_GROUPS_RESIDUE_GROUP_H

#include "Util/DbC.h"

namespace QV {

class Residue;

// A list of residues: those of a molecule, or a model's.
class Residue_group : public Object {
 public:
  ~Residue_group() override = default;
  virtual int residue_count() const = 0;
  virtual const Residue& residue(int i) const = 0;
  virtual Residue& residue(int i) = 0;
  // Takes the residues marked dead out of the list (a molecule only drops them, a model deletes
  // them).
  virtual void purge_residues() = 0;
};

}  // namespace QV

#endif
