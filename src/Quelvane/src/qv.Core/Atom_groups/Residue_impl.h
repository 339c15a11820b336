#ifndef QV_ATOM_GROUPS_RESIDUE_IMPL_H
#define QV_ATOM_GROUPS_RESIDUE_IMPL_H

#include "Atom_groups/Residue.h"

namespace QV {

// So far only the placeholder that atoms of no residue point to.
class Residue_impl : public Residue {
 public:
  Residue_impl() = default;
  ~Residue_impl() override = default;

  // The placeholder residue: one process-wide object, made on first use.
  static Residue_impl& prototype();
};

}  // namespace QV

#endif
