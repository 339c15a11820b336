#ifndef QV_ATOM_GROUPS_MOLECULE_IMPL_H
#define QV_ATOM_GROUPS_MOLECULE_IMPL_H

#include "Atom_groups/Molecule.h"

namespace QV {

// So far only the placeholder that atoms of no molecule point to.
class Molecule_impl : public Molecule {
 public:
  Molecule_impl() = default;
  ~Molecule_impl() override = default;

  // The placeholder molecule: one process-wide object, made on first use.
  static Molecule_impl& prototype();
};

}  // namespace QV

#endif
