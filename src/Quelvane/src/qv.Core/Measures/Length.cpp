/*
 * Computes a distance from the two referenced points each time it is asked.
 */
#include "Measures/Length.h"

#include "Atom/Point_3D.h"

#include <cmath>

namespace QV {

// The root of squared_value; for example (0,0,0) to (0,1,1) gives sqrt(2).
double Length::value() const { return std::sqrt(squared_value()); }

double Length::squared_value() const {
  const double dx = first_.x() - second_.x();
  const double dy = first_.y() - second_.y();
  const double dz = first_.z() - second_.z();
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace QV
