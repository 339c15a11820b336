#include "Measures/Dihedral_angle.h"

#include "Atom/Point_3D.h"

#include <cmath>
#include <limits>

namespace QV {

double Dihedral_angle::value() const {
  const double x2 = p2_.x(), y2 = p2_.y(), z2 = p2_.z();
  const double x3 = p3_.x(), y3 = p3_.y(), z3 = p3_.z();
  // The three bond vectors.
  const double b1x = x2 - p1_.x(), b1y = y2 - p1_.y(), b1z = z2 - p1_.z();
  const double b2x = x3 - x2, b2y = y3 - y2, b2z = z3 - z2;
  const double b3x = p4_.x() - x3, b3y = p4_.y() - y3, b3z = p4_.z() - z3;
  // The normals of the planes p1-p2-p3 and p2-p3-p4.
  const double q1x = b1y * b2z - b1z * b2y, q1y = b1z * b2x - b1x * b2z, q1z = b1x * b2y - b1y * b2x;
  const double q2x = b2y * b3z - b2z * b3y, q2y = b2z * b3x - b2x * b3z, q2z = b2x * b3y - b2y * b3x;
  const double d = std::sqrt((q1x * q1x + q1y * q1y + q1z * q1z) * (q2x * q2x + q2y * q2y + q2z * q2z));
  if (d <= std::numeric_limits<float>::epsilon()) return 0;
  const double pi = 3.14159265358979323846;
  const double k = (q1x * q2x + q1y * q2y + q1z * q2z) / d;
  // Trans is +pi, never -pi.
  if (!(k > -1)) return pi;
  if (k >= 1) return 0;
  // The sign: whether q1 x q2 points along the axis b2.
  const double nx = q1y * q2z - q1z * q2y, ny = q1z * q2x - q1x * q2z, nz = q1x * q2y - q1y * q2x;
  const double angle = std::acos(k);
  return (b2x * nx + b2y * ny + b2z * nz >= 0) ? angle : -angle;
}

}  // namespace QV
