#ifndef QV_ATOM_POINT_3D_H
#define QV_ATOM_POINT_3D_H

namespace QV {

class Vector_3D;

// A position in three dimensions (atom positions, mass centres, picked places).
class Point_3D {
 public:
  virtual ~Point_3D() = default;

  // out = this - p.
  virtual void difference(const Point_3D& p, Vector_3D& out) const = 0;
  virtual double x() const = 0;
  virtual double y() const = 0;
  virtual double z() const = 0;
  virtual void set_x(double x) = 0;
  virtual void set_y(double y) = 0;
  virtual void set_z(double z) = 0;
  virtual void set_zero() = 0;
  virtual void move(const Vector_3D& v) = 0;
  virtual void move_back(const Vector_3D& v) = 0;
  virtual void add_scaled(double s, const Vector_3D& v) = 0;
  virtual double distance(const Point_3D& p) const = 0;
  virtual double squared_distance(const Point_3D& p) const = 0;
  // this = t * p + (1 - t) * this.
  virtual void interpolate(const Point_3D& p, double t) = 0;

 protected:
  Point_3D() = default;
  Point_3D(const Point_3D&) = default;
  Point_3D& operator=(const Point_3D&) = default;
};

}  // namespace QV

#endif
