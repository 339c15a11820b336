#ifndef QV_MEASURES_DIHEDRAL_ANGLE_H
#define QV_MEASURES_DIHEDRAL_ANGLE_H

#include "Measures/Function.h"

namespace QV {

class Point_3D;

// The dihedral angle of p1-p2-p3-p4 about the axis p2 -> p3, in (-pi, pi] radians: 0 when p1
// and p4 are cis, pi when trans, and a right-handed turn of p4 about the axis increases it.
// When three consecutive points are collinear there is no plane and the angle is 0.
// The points must outlive the measure.
class Dihedral_angle : public Function {
 public:
  Dihedral_angle(const Point_3D& p1, const Point_3D& p2, const Point_3D& p3, const Point_3D& p4)
      : p1_(p1), p2_(p2), p3_(p3), p4_(p4) {}

  double value() const override;

 private:
  const Point_3D& p1_;
  const Point_3D& p2_;
  const Point_3D& p3_;
  const Point_3D& p4_;
};

}  // namespace QV

#endif
