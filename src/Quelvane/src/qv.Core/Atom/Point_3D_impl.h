/*
 * Gives Point_3D a concrete form of three doubles: the virtual operations, plus direct-field
 * overloads that skip the getters in inner loops.
 */
#ifndef QV_ATOM_POINT_3D_IMPL_H
#define QV_ATOM_POINT_3D_IMPL_H

#include "Atom/Point_3D.h"
#include "Geometry/Vector_3D_impl.h"

#include <cmath>

namespace QV {

// Three doubles, no heap data. Final, so calls on a Point_3D_impl need no virtual dispatch;
// the operations taking a Point_3D_impl or a Vector_3D_impl read its fields directly.
class Point_3D_impl final : public Point_3D {
 public:
  Point_3D_impl(double x, double y, double z) : x_(x), y_(y), z_(z) {}
  // Not explicit, so any Point_3D converts implicitly, read through its virtual getters.
  Point_3D_impl(const Point_3D& p) : x_(p.x()), y_(p.y()), z_(p.z()) {}
  Point_3D_impl(const Point_3D_impl& p) = default;
  Point_3D_impl& operator=(const Point_3D_impl& p) = default;
  // Lets a Point_3D_impl take the coordinates of any other Point_3D, not only another
  // Point_3D_impl.
  Point_3D_impl& operator=(const Point_3D& p) {
    x_ = p.x();
    y_ = p.y();
    z_ = p.z();
    return *this;
  }

  void difference(const Point_3D& p, Vector_3D& out) const override {
    const double dx = x_ - p.x(), dy = y_ - p.y(), dz = z_ - p.z();
    out.set_x(dx);
    out.set_y(dy);
    out.set_z(dz);
  }
  double x() const override { return x_; }
  double y() const override { return y_; }
  double z() const override { return z_; }
  void set_x(double x) override { x_ = x; }
  void set_y(double y) override { y_ = y; }
  void set_z(double z) override { z_ = z; }
  void set_zero() override { x_ = y_ = z_ = 0; }
  void move(const Vector_3D& v) override {
    x_ += v.x();
    y_ += v.y();
    z_ += v.z();
  }
  void move_back(const Vector_3D& v) override {
    x_ -= v.x();
    y_ -= v.y();
    z_ -= v.z();
  }
  void add_scaled(double s, const Vector_3D& v) override {
    x_ += s * v.x();
    y_ += s * v.y();
    z_ += s * v.z();
  }
  // The square root of squared_distance; comparing squared values avoids the root.
  double distance(const Point_3D& p) const override { return std::sqrt(squared_distance(p)); }
  double squared_distance(const Point_3D& p) const override {
    const double dx = x_ - p.x(), dy = y_ - p.y(), dz = z_ - p.z();
    return dx * dx + dy * dy + dz * dz;
  }
  // t = 0 keeps this point and t = 1 lands on p; from (0,0,0) toward (0,2,0) with t = 0.5 gives
  // (0,1,0).
  void interpolate(const Point_3D& p, double t) override {
    const double u = 1.0 - t;
    x_ = t * p.x() + u * x_;
    y_ = t * p.y() + u * y_;
    z_ = t * p.z() + u * z_;
  }

  // Direct-field forms for inner loops.
  virtual void add(const Point_3D_impl& p) {
    x_ += p.x_;
    y_ += p.y_;
    z_ += p.z_;
  }
  virtual void subtract(const Point_3D_impl& p) {
    x_ -= p.x_;
    y_ -= p.y_;
    z_ -= p.z_;
  }
  virtual double root_distance(const Point_3D_impl& p) const { return std::sqrt(squared_distance_to(p)); }
  // The same sum as squared_distance, but it reads p's fields directly, so p must be a
  // Point_3D_impl.
  virtual double squared_distance_to(const Point_3D_impl& p) const {
    const double dx = x_ - p.x_, dy = y_ - p.y_, dz = z_ - p.z_;
    return dx * dx + dy * dy + dz * dz;
  }
  // Moves by a displacement read directly.
  void add(const Vector_3D_impl& v) {
    x_ += v.x();
    y_ += v.y();
    z_ += v.z();
  }
  void subtract(const Vector_3D_impl& v) {
    x_ -= v.x();
    y_ -= v.y();
    z_ -= v.z();
  }

 private:
  double x_, y_, z_;
};

}  // namespace QV

#endif
