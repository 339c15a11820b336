#ifndef QV_GEOMETRY_VECTOR_3D_H
#define QV_GEOMETRY_VECTOR_3D_H

namespace QV {

// A displacement, force, velocity or direction in three dimensions.
class Vector_3D {
 public:
  virtual ~Vector_3D() = default;

  virtual double x() const = 0;
  virtual double y() const = 0;
  virtual double z() const = 0;
  virtual void set_x(double x) = 0;
  virtual void set_y(double y) = 0;
  virtual void set_z(double z) = 0;
  virtual void set_zero() = 0;

  virtual Vector_3D& negate() = 0;
  // Divides by the length; the caller makes sure the vector is not zero.
  virtual Vector_3D& normalize() = 0;
  virtual void add(const Vector_3D& v) = 0;
  virtual void subtract(const Vector_3D& v) = 0;
  virtual void scale(double s) = 0;
  virtual void add_scaled(double s, const Vector_3D& v) = 0;
  virtual double length() const = 0;
  virtual double squared_length() const = 0;
  virtual double dot(const Vector_3D& v) const = 0;
  // out = this x v (right-handed); this vector stays as it is.
  virtual void cross_into(const Vector_3D& v, Vector_3D& out) const = 0;
  // this = this x v.
  virtual void cross(const Vector_3D& v) = 0;
  // this = t * v + (1 - t) * this.
  virtual void interpolate(const Vector_3D& v, double t) = 0;
  virtual int dimension() const = 0;

 protected:
  Vector_3D() = default;
  Vector_3D(const Vector_3D&) = default;
  Vector_3D& operator=(const Vector_3D&) = default;
};

}  // namespace QV

#endif
