/*
 * Sums the force field's torsion terms at the dihedral angle, measured afresh from the atoms on
 * each call; no terms give 0.
 */
#include "Energy/AMBER_torsion_energy.h"

#include <cmath>

namespace QV {

double AMBER_torsion_energy::energy() const {
  if (!terms_ || terms_->empty()) return 0;
  const double phi = angle_.value();
  double sum = 0;
  for (const Torsion_term& t : *terms_) sum += (1 + std::cos(t.periodicity * phi - t.phase)) * t.barrier / t.divider;
  return sum;
}

}  // namespace QV
