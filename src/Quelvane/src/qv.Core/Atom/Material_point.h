#ifndef QV_ATOM_MATERIAL_POINT_H
#define QV_ATOM_MATERIAL_POINT_H

namespace QV {

class Point_3D;
class Vector_3D;

// The point-mass face of an atom, as measures, simulators and rigid moves see it.
// A silent move only stores the coordinates: bulk updates renew views and listeners once at the end.
class Material_point {
 public:
  virtual ~Material_point() = default;
  // The mass dynamics uses: never below the process-wide minimum.
  virtual double dynamics_mass() const = 0;
  virtual double mass() const = 0;  // amu
  virtual Point_3D& position() = 0;
  virtual const Point_3D& position() const = 0;
  // Unless silent, the views are renewed and the position listeners run.
  virtual void move_to(const Point_3D& p, bool silent) = 0;
  // Stores the coordinates only: no renewal, no listeners.
  virtual void set_position(double x, double y, double z) = 0;
  virtual void move_by(const Vector_3D& v, bool silent) = 0;
  // Turns the point about the axis through the centre by the angle (radians, counter-clockwise
  // seen from the tip of the axis); always renews the views and runs the listeners.
  virtual void transform(const Vector_3D& axis, const Point_3D& centre, double angle) = 0;
  // Renews the views and runs the position listeners.
  virtual void notify() = 0;
};

}  // namespace QV

#endif
