/*
 * Rotations pre-multiply the held matrix, so each acts after the transform already stored. The
 * rows of the two turned axes are mixed by cosine and sine, and the translation turns about the
 * given centre as t' = c0 + R(t - c0).
 */
#include "Geometry/Transform_matrix_3D.h"

#include <cmath>

void Transform_matrix_3D::set_identity() {
  m00 = 1, m01 = 0, m02 = 0, tx = 0;
  m10 = 0, m11 = 1, m12 = 0, ty = 0;
  m20 = 0, m21 = 0, m22 = 1, tz = 0;
}

// With angle pi/2 about the origin, c = 0 and s = 1: the new row 1 is minus the old row 2, and the
// new row 2 is the old row 1. From the identity, (0, 1, 0) then maps to (0, 0, 1).
void Transform_matrix_3D::rotate_x(double angle, double y0, double z0) {
  const double c = std::cos(angle), s = std::sin(angle);
  // Copies of the old rows, since each new row needs both old ones.
  const double r1[3] = {m10, m11, m12}, r2[3] = {m20, m21, m22};
  const double dy = ty - y0, dz = tz - z0;
  m10 = c * r1[0] - s * r2[0], m11 = c * r1[1] - s * r2[1], m12 = c * r1[2] - s * r2[2];
  m20 = s * r1[0] + c * r2[0], m21 = s * r1[1] + c * r2[1], m22 = s * r1[2] + c * r2[2];
  ty = y0 + c * dy - s * dz;
  tz = z0 + s * dy + c * dz;
}

void Transform_matrix_3D::rotate_y(double angle, double x0, double z0) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double r0[3] = {m00, m01, m02}, r2[3] = {m20, m21, m22};
  const double dx = tx - x0, dz = tz - z0;
  m00 = c * r0[0] + s * r2[0], m01 = c * r0[1] + s * r2[1], m02 = c * r0[2] + s * r2[2];
  m20 = c * r2[0] - s * r0[0], m21 = c * r2[1] - s * r0[1], m22 = c * r2[2] - s * r0[2];
  tx = x0 + c * dx + s * dz;
  tz = z0 - s * dx + c * dz;
}

void Transform_matrix_3D::rotate_z(double angle, double x0, double y0) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double r0[3] = {m00, m01, m02}, r1[3] = {m10, m11, m12};
  const double dx = tx - x0, dy = ty - y0;
  m00 = c * r0[0] - s * r1[0], m01 = c * r0[1] - s * r1[1], m02 = c * r0[2] - s * r1[2];
  m10 = s * r0[0] + c * r1[0], m11 = s * r0[1] + c * r1[1], m12 = s * r0[2] + c * r1[2];
  tx = x0 + c * dx - s * dy;
  ty = y0 + s * dx + c * dy;
}
