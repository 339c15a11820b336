#include "Atom_groups/Branch.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Branch_iterator.h"
#include "Atom_groups/Molecule_impl.h"

namespace QV {

Branch::Branch(Atom& start, Atom& excluded) {
  {
    Branch_iterator walk(start, excluded);
    for (; walk.is_valid(); walk.next()) add(walk.current());
  }
  const int collected = atom_count();
  for (int i = 0; i < collected; ++i) atom(i).kit().clear_flags(Atom_kit::visited);
  excluded.kit().clear_flags(Atom_kit::visited);

  if (excluded.bound_count() > 1) {
    const Molecule* molecule = start.kit().molecule();
    if (molecule != nullptr && molecule != &Molecule_impl::prototype() && molecule->atom_count() == collected + 1) {
      add(excluded);
      ring_ = 1;
    }
  }
}

}  // namespace QV
