#ifndef QV_MEASURES_MEASURE_GEOMETRY_H
#define QV_MEASURES_MEASURE_GEOMETRY_H

namespace QV {

class Angle_unit;
class Length_unit;
class Point_3D;
class Text;
class Unit;

// The geometry measuring tool behind the geometry panel: four points (atoms, molecule mass
// centres or space positions) on the project's current model; from the active, usable ones it
// measures, reports and sets a distance, an angle or a dihedral, and restrains a pair of atoms.
class Measure_geometry {
 public:
  virtual ~Measure_geometry() = default;

  virtual void shift_back() = 0;
  virtual void shift_forward() = 0;
  virtual bool is_point_valid(int i) const = 0;
  virtual void set_point_active(int i, bool on) = 0;
  virtual int valid_point_count() const = 0;
  virtual Text point_type(int i) const = 0;
  virtual void set_atom_point(int i, int n) = 0;
  virtual void set_mass_center_point(int i, int n) = 0;
  virtual void set_space_point(int i, const Point_3D& p) = 0;
  virtual void point_position(int i, Point_3D& out) const = 0;
  virtual void move_point(int i, const Point_3D& target) = 0;
  virtual int point_number(int i) const = 0;
  virtual void set_point_number(int i, int n) = 0;
  virtual void report(Text& out) = 0;
  virtual void describe(Text& out) = 0;
  virtual Text measure_name() const = 0;
  virtual Unit& measure() = 0;
  virtual void set_measure_value(double x) = 0;
  virtual void set_measure(const Unit& u) = 0;
  virtual void change_measure(double delta) = 0;
  virtual void change_measure_by(const Unit& delta) = 0;
  virtual Length_unit& length_unit() = 0;
  virtual Angle_unit& angle_unit() = 0;
  virtual Angle_unit& dihedral_unit() = 0;
  virtual bool is_atom_pair() const = 0;
  virtual void restrain(double r0, double k) = 0;
  // The points named atoms or molecules of a model that is no longer the one measured: each
  // point becomes the atom of its own place again, as in a new tool; the active switches stay.
  virtual void start_over() = 0;
};

}  // namespace QV

#endif
