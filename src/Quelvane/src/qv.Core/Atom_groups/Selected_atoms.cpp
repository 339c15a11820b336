/*
 * Collects the group's selected atoms once, in the group's order.
 */
#include "Atom_groups/Selected_atoms.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"

namespace QV {

Selected_atoms::Selected_atoms(Atom_group& model) {
  const int n = model.atom_count();
  for (int i = 0; i < n; ++i) {
    Atom& a = model.atom(i);
    if (a.kit().is_selected()) append(a);
  }
}

}  // namespace QV
