#ifndef QV_MEASURES_ANGLE_H
#define QV_MEASURES_ANGLE_H

#include "Measures/Function.h"

namespace QV {

class Point_3D;

// The angle at a vertex between the directions to two other points, in [0, pi] radians.
// When the vertex coincides with either other point there is no direction and the angle is 0.
// The points must outlive the measure.
class Angle : public Function {
 public:
  Angle(const Point_3D& first, const Point_3D& vertex, const Point_3D& third)
      : first_(first), vertex_(vertex), third_(third) {}

  double value() const override;

 private:
  const Point_3D& first_;
  const Point_3D& vertex_;
  const Point_3D& third_;
};

}  // namespace QV

#endif
