#ifndef QV_ATOM_GROUPS_MOLECULE_H
#define QV_ATOM_GROUPS_MOLECULE_H

#include "Atom/Living.h"

namespace QV {

// A connected piece of a model. Only what atom kits need so far: a type their molecule link can
// name; the grouping operations come with the molecules themselves.
class Molecule : public Living_frame {
 public:
  ~Molecule() override = default;
};

}  // namespace QV

#endif
