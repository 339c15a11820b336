/*
 * Harmonic bending energy k d^2, where d is the angle's deviation from theta0.
 */
#include "Energy/AMBER_angle_energy.h"

namespace QV {

double AMBER_angle_energy::energy() const {
  const double d = angle_.value() - theta0_;
  return k_ * d * d;
}

}  // namespace QV
