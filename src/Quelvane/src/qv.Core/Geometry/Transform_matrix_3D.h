#ifndef QV_GEOMETRY_TRANSFORM_MATRIX_3D_H
#define QV_GEOMETRY_TRANSFORM_MATRIX_3D_H

#include "Geometry/Rotation.h"

// An affine transform p -> M p + t. Every rotation or translation added is applied after the
// transform already held.
class Transform_matrix_3D : public Rotation {
 public:
  Transform_matrix_3D() { set_identity(); }

  void apply(double& x, double& y, double& z) const override {
    const double px = x, py = y, pz = z;
    x = m00 * px + m01 * py + m02 * pz + tx;
    y = m10 * px + m11 * py + m12 * pz + ty;
    z = m20 * px + m21 * py + m22 * pz + tz;
  }
  void set_identity() override;
  ~Transform_matrix_3D() override = default;
  void rotate_about_x(double angle) override { rotate_x(angle, 0, 0); }
  void rotate_about_y(double angle) override { rotate_y(angle, 0, 0); }
  void rotate_about_z(double angle) override { rotate_z(angle, 0, 0); }

  void translate(double dx, double dy, double dz) {
    tx += dx;
    ty += dy;
    tz += dz;
  }
  // Rotation about the axis parallel to X through (y0, z0).
  void rotate_x(double angle, double y0, double z0);
  // Rotation about the axis parallel to Y through (x0, z0).
  void rotate_y(double angle, double x0, double z0);
  // Rotation about the axis parallel to Z through (x0, y0).
  void rotate_z(double angle, double x0, double y0);

 private:
  double m00, m01, m02, tx;
  double m10, m11, m12, ty;
  double m20, m21, m22, tz;
};

#endif
