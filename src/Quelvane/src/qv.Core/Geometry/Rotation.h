#ifndef QV_GEOMETRY_ROTATION_H
#define QV_GEOMETRY_ROTATION_H

#include "Geometry/Transformation.h"

// A transformation that can be turned further about the coordinate axes (angles in radians,
// counter-clockwise looking from the positive axis towards the origin).
class Rotation : public Transformation {
 public:
  void apply(double& x, double& y, double& z) const override = 0;
  void set_identity() override = 0;
  ~Rotation() override = default;
  virtual void rotate_about_x(double angle) = 0;
  virtual void rotate_about_y(double angle) = 0;
  virtual void rotate_about_z(double angle) = 0;
};

#endif
