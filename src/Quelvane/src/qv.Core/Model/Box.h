#ifndef QV_MODEL_BOX_H
#define QV_MODEL_BOX_H

namespace QV {

class Atom_group;
class Point_3D;
class Vector_3D;

// The periodic cell: an origin and three lattice vectors a, b, c (angstrom). Lattice angles are
// in degrees at this interface. Coordinates are never wrapped into the cell.
class Box {
 public:
  virtual ~Box() = default;

  // A 40 angstrom cube.
  virtual bool is_default() const = 0;
  // a, b and c lie along x, y and z, so that the cell wraps each axis by its own edge: the
  // one test every user of the cell asks (a turned cell with right angles is not rectangular
  // here: it wraps along its own vectors).
  virtual bool is_rectangular() const = 0;
  // The cell is the one its lengths and angles make (a along x, b in the x-y plane, each vector
  // up to its sign): what a file that keeps only those gives back. A cell turned from there is not.
  virtual bool is_given_by_its_parameters() const = 0;
  virtual double volume() const = 0;  // cubic angstrom
  virtual const Point_3D& origin() const = 0;
  virtual const Vector_3D& a() const = 0;
  virtual const Vector_3D& b() const = 0;
  virtual const Vector_3D& c() const = 0;
  virtual double a_length() const = 0;
  virtual double b_length() const = 0;
  virtual double c_length() const = 0;
  // The edge along x (the length of a), the height of b over a, and the height of the cell
  // over its a-b face.
  virtual double x_extent() const = 0;
  virtual double y_extent() const = 0;
  virtual double z_extent() const = 0;
  // The angles between b and c, c and a, a and b.
  virtual double alpha() const = 0;
  virtual double beta() const = 0;
  virtual double gamma() const = 0;
  // Runs no listener.
  virtual void set_origin(const Point_3D& origin) = 0;
  // The setters below answer false when they refuse: what they were given, or what they would
  // make, is no cell; the user is told and the box stays as it is.
  // New lengths with the present angles.
  virtual bool set_lengths(double a, double b, double c) = 0;
  // a along x, b in the x-y plane, c above it; the origin stays.
  virtual bool set_lattice_parameters(double a, double b, double c, double alpha, double beta, double gamma) = 0;
  // Vectors with a coordinate that is not a finite number are refused.
  virtual bool set_vectors(const Vector_3D& a, const Vector_3D& b, const Vector_3D& c) = 0;
  // Multiply one lattice vector; a factor that would give a coordinate that is not a finite
  // number is refused.
  virtual bool scale_a(double s) = 0;
  virtual bool scale_b(double s) = 0;
  virtual bool scale_c(double s) = 0;
  // A rectangular box around the atoms with the margin on every side, at least 4 angstrom on
  // every edge; without keep_shape it is made a cube of its longest edge.
  virtual void fit(const Atom_group& group, bool keep_shape, double margin) = 0;

 protected:
  Box() = default;
  Box(const Box&) = default;
  Box& operator=(const Box&) = default;
};

}  // namespace QV

#endif
