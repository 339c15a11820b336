/*
 * Copies the source's atoms into this list once, in order, and shows the drawings of each atom
 * that has any.
 */
#include "Atom_groups/All_atoms.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"

namespace QV {

All_atoms::All_atoms(Atom_group& source) {
  const int n = source.atom_count();
  for (int i = 0; i < n; ++i) {
    Atom& a = source.atom(i);
    append(a);
    Atom_kit& kit = a.kit();
    if (kit.has_visuals()) kit.visuals().show(true);
  }
}

}  // namespace QV
