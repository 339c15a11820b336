/*
 * Implements every Vector_3D operation directly on three stored doubles. It adds
 * rodrigues_rotated, which turns a point about a unit axis using dot and cross_into. cross and
 * cross_into read every input into locals before storing, so the argument or the output may be
 * this vector itself.
 */
#ifndef QV_GEOMETRY_VECTOR_3D_IMPL_H
#define QV_GEOMETRY_VECTOR_3D_IMPL_H

#include "Geometry/Vector_3D.h"
#include "Util/Numeric_tolerances.h"

#include <cmath>

namespace QV {

// Three doubles, no heap data. Final, so calls on a Vector_3D_impl need no virtual dispatch;
// the overloads taking a Vector_3D_impl read its fields directly for the force loops.
class Vector_3D_impl final : public Vector_3D {
 public:
  Vector_3D_impl() : x_(0), y_(0), z_(0) {}
  Vector_3D_impl(double x, double y, double z) : x_(x), y_(y), z_(z) {}
  // Reads through the virtual accessors, so any Vector_3D implementation converts; the defaulted
  // copy constructor below serves this class.
  Vector_3D_impl(const Vector_3D& v) : x_(v.x()), y_(v.y()), z_(v.z()) {}
  Vector_3D_impl(const Vector_3D_impl& v) = default;
  Vector_3D_impl& operator=(const Vector_3D_impl& v) = default;
  Vector_3D_impl& operator=(const Vector_3D& v) {
    x_ = v.x();
    y_ = v.y();
    z_ = v.z();
    return *this;
  }

  double x() const override { return x_; }
  double y() const override { return y_; }
  double z() const override { return z_; }
  void set_x(double x) override { x_ = x; }
  void set_y(double y) override { y_ = y; }
  void set_z(double z) override { z_ = z; }
  void set_zero() override { x_ = y_ = z_ = 0; }

  Vector_3D_impl& negate() override {
    x_ = -x_;
    y_ = -y_;
    z_ = -z_;
    return *this;
  }
  // The reciprocal is taken once, so three multiplications replace three divisions; a zero vector
  // is the caller's to avoid.
  Vector_3D_impl& normalize() override {
    const double r = 1.0 / length();
    x_ *= r;
    y_ *= r;
    z_ *= r;
    return *this;
  }
  void add(const Vector_3D& v) override {
    x_ += v.x();
    y_ += v.y();
    z_ += v.z();
  }
  // Chosen whenever the argument's static type is Vector_3D_impl; it reads the fields with no
  // virtual call.
  void add(const Vector_3D_impl& v) {
    x_ += v.x_;
    y_ += v.y_;
    z_ += v.z_;
  }
  void subtract(const Vector_3D& v) override {
    x_ -= v.x();
    y_ -= v.y();
    z_ -= v.z();
  }
  void subtract(const Vector_3D_impl& v) {
    x_ -= v.x_;
    y_ -= v.y_;
    z_ -= v.z_;
  }
  void scale(double s) override {
    x_ *= s;
    y_ *= s;
    z_ *= s;
  }
  void add_scaled(double s, const Vector_3D& v) override {
    x_ += s * v.x();
    y_ += s * v.y();
    z_ += s * v.z();
  }
  void add_scaled(double s, const Vector_3D_impl& v) {
    x_ += s * v.x_;
    y_ += s * v.y_;
    z_ += s * v.z_;
  }
  double length() const override { return std::sqrt(squared_length()); }
  double squared_length() const override { return x_ * x_ + y_ * y_ + z_ * z_; }
  double dot(const Vector_3D& v) const override { return x_ * v.x() + y_ * v.y() + z_ * v.z(); }
  double dot(const Vector_3D_impl& v) const { return x_ * v.x_ + y_ * v.y_ + z_ * v.z_; }
  void cross_into(const Vector_3D& v, Vector_3D& out) const override {
    const double vx = v.x(), vy = v.y(), vz = v.z();
    // Computed before any store: out may be this vector or v.
    const double cx = y_ * vz - z_ * vy;
    const double cy = z_ * vx - x_ * vz;
    const double cz = x_ * vy - y_ * vx;
    out.set_x(cx);
    out.set_y(cy);
    out.set_z(cz);
  }
  // Because v is read before any store, a vector crossed with itself comes out as zero rather than
  // a mix of old and new components.
  void cross(const Vector_3D& v) override {
    const double vx = v.x(), vy = v.y(), vz = v.z();
    const double cx = y_ * vz - z_ * vy;
    const double cy = z_ * vx - x_ * vz;
    const double cz = x_ * vy - y_ * vx;
    x_ = cx;
    y_ = cy;
    z_ = cz;
  }
  // t = 0 keeps this vector and t = 1 gives v. From (0, 0, 0) towards (2, 4, 6) with t = 0.25, the
  // result is (0.5, 1, 1.5).
  void interpolate(const Vector_3D& v, double t) override {
    const double u = 1.0 - t;
    x_ = t * v.x() + u * x_;
    y_ = t * v.y() + u * y_;
    z_ = t * v.z() + u * z_;
  }
  int dimension() const override { return 3; }

 private:
  double x_, y_, z_;
};

// Rodrigues' rotation of p about the unit axis k through the origin. False, with out untouched,
// when k is not a unit vector within the tolerance.
inline bool rodrigues_rotated(const Vector_3D& k, const Vector_3D_impl& p, double angle, Vector_3D_impl& out) {
  // The negated range test also turns away a NaN length. Example: k = (0, 0, 1), p = (1, 0, 0),
  // angle pi/2 gives along = 0, across = k x p = (0, 1, 0), c = 0, s = 1, so out = (0, 1, 0).
  const double q = k.squared_length();
  const double t = sqrt_machine_epsilon;
  if (!(q > 1 - t && q < 1 + t)) return false;
  // A Vector_3D_impl copy, so that axis.dot(p) takes the field-reading overload.
  const Vector_3D_impl axis(k);
  const double along = axis.dot(p);
  Vector_3D_impl across;
  axis.cross_into(p, across);
  const double c = std::cos(angle), s = std::sin(angle);
  // Each component is the part of p along the axis, unchanged, plus the part across it scaled by
  // cos, plus k x p scaled by sin.
  out.set_x(axis.x() * along + (p.x() - axis.x() * along) * c + across.x() * s);
  out.set_y(axis.y() * along + (p.y() - axis.y() * along) * c + across.y() * s);
  out.set_z(axis.z() * along + (p.z() - axis.z() * along) * c + across.z() * s);
  return true;
}


}  // namespace QV

#endif
