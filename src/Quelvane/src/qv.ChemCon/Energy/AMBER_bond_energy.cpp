/*
 * Harmonic stretching energy k d^2, where d is the bond length minus r0.
 */
#include "Energy/AMBER_bond_energy.h"

namespace QV {

double AMBER_bond_energy::energy() const {
  const double d = length_.value() - r0_;
  return k_ * d * d;
}

}  // namespace QV
