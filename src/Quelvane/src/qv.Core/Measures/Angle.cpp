#include "Measures/Angle.h"

#include "Atom/Point_3D.h"

#include <cmath>
#include <limits>

namespace QV {

double Angle::value() const {
  // Arms shorter than the single-precision epsilon have no direction.
  const double tiny = std::numeric_limits<float>::epsilon();
  const double vx = vertex_.x(), vy = vertex_.y(), vz = vertex_.z();
  const double ux = first_.x() - vx, uy = first_.y() - vy, uz = first_.z() - vz;
  const double wx = third_.x() - vx, wy = third_.y() - vy, wz = third_.z() - vz;
  const double u = std::sqrt(ux * ux + uy * uy + uz * uz);
  if (u <= tiny) return 0;
  const double w = std::sqrt(wx * wx + wy * wy + wz * wz);
  if (w <= tiny) return 0;
  double cosine = (ux * wx + uy * wy + uz * wz) / (u * w);
  // Rounding can carry the cosine of a straight angle just past -1, where arccos has no value.
  if (cosine < -1) cosine = -1;
  if (cosine > 1) cosine = 1;
  return std::acos(cosine);
}

}  // namespace QV
