/*
 * Builds the inverse-mass table by reading each atom's dynamics mass once, in group order.
 */
#include "Simulations/Mass.h"

#include "Atom/Atom.h"
#include "Atom_groups/Atom_group.h"

namespace QV {

Mass::Mass(const Atom_group& group) {
  const int n = group.atom_count();
  inverse_mass.reserve(n);
  for (int i = 0; i < n; ++i) inverse_mass.push_back(1.0 / group.atom(i).dynamics_mass());
}

Mass::~Mass() = default;

}  // namespace QV
