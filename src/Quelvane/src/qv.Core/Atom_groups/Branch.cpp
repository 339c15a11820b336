#include "Atom_groups/Branch.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Branch_iterator.h"

namespace QV {

Branch::Branch(Atom& start, Atom& excluded) {
  {
    Branch_iterator walk(start, excluded);
    for (; walk.is_valid(); walk.next()) add(walk.current());
  }
  // The bond lies in a ring exactly when the walk reached another neighbour of the excluded atom
  // without passing through it. Counting the molecule's atoms instead misses rings whose
  // excluded atom carries other atoms (hydrogens, a side chain), and then a torsion or bond
  // change would tear the ring open.
  for (int i = 0, n = excluded.bound_count(); i < n && ring_ == 0; ++i) {
    const Atom& b = excluded.bound(i);
    if (&b != &start && !b.kit().flags_clear(Atom_kit::visited)) ring_ = 1;
  }
  // A ring bond has no side: the whole molecule, the excluded atom and what hangs on it after
  // the atoms reached already.
  if (ring_ != 0)
    for (Molecular_width_iterator walk(excluded); walk.is_valid(); walk.next()) add(walk.current());
  else
    excluded.kit().clear_flags(Atom_kit::visited);
  const int collected = atom_count();
  for (int i = 0; i < collected; ++i) atom(i).kit().clear_flags(Atom_kit::visited);
}

}  // namespace QV
