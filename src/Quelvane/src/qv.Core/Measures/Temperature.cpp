#include "Measures/Temperature.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Atom_group.h"
#include "Geometry/Vector_3D_impl.h"
#include "Measures/AKMA_System_of_Units.h"

namespace QV {

// Sums each moving atom's m v² and momentum, then subtracts |P|²/M, the centre-of-mass part,
// before dividing by R(3n − 3). Two equal atoms with the same velocity give 0. With opposite
// velocities v they give 2mv² / 3R.
double Temperature::value() const {
  const Atom_group& group = group_;
  const int n = group.atom_count();
  int moving = 0;
  double total = 0, px = 0, py = 0, pz = 0, s = 0;
  for (int i = 0; i < n; ++i) {
    const Atom& atom = group.atom(i);
    // Frozen atoms are skipped before counting, so they add no degrees of freedom.
    if (atom.kit().is_frozen()) continue;
    const double m = atom.dynamics_mass();
    const Vector_3D_impl& v = atom.kit().velocity();
    ++moving;
    total += m;
    px += m * v.x();
    py += m * v.y();
    pz += m * v.z();
    s += m * (v.x() * v.x() + v.y() * v.y() + v.z() * v.z());
  }
  // 3n - 3 is 0 for one atom: nothing to divide by.
  if (moving < 2 || !(total > 0)) return 0;
  s -= (px * px + py * py + pz * pz) / total;
  return s / (AKMA_System_of_Units::instance().gas_constant() * (3.0 * moving - 3.0));
}

}  // namespace QV
