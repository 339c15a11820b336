#ifndef QV_ATOM_GROUPS_RESIDUE_H
#define QV_ATOM_GROUPS_RESIDUE_H

#include "Atom/Living.h"

namespace QV {

// A monomer of a polymer chain. Only what atom kits need so far: a type their residue link can
// name; the grouping operations come with the residues themselves.
class Residue : public Living_frame {
 public:
  ~Residue() override = default;
};

}  // namespace QV

#endif
