#ifndef QV_MODEL_BOX_IMPL_H
#define QV_MODEL_BOX_IMPL_H

#include "Atom/Point_3D_impl.h"
#include "Collections/Array_of.h"
#include "Event/Command.h"
#include "Geometry/Vector_3D_impl.h"
#include "Model/Box.h"
#include "Util/DbC.h"

namespace QV {

// The box: made as the default 40 angstrom cube at the origin. Its change listeners run after
// every change of the lattice vectors (not after a change of the origin).
class Box_impl : public Box, public DbC {
 public:
  Box_impl();
  Box_impl(const Box_impl&) = delete;
  Box_impl& operator=(const Box_impl&) = delete;

  // The three vectors are longer than the zero tolerance; a broken box says why in the log.
  bool invariant() const override;

  bool is_default() const override;
  bool is_rectangular() const override;
  bool is_given_by_its_parameters() const override;
  double volume() const override;
  const Point_3D& origin() const override { return origin_; }
  const Vector_3D& a() const override { return a_; }
  const Vector_3D& b() const override { return b_; }
  const Vector_3D& c() const override { return c_; }
  double a_length() const override { return a_.length(); }
  double b_length() const override { return b_.length(); }
  double c_length() const override { return c_.length(); }
  double x_extent() const override { return a_.length(); }
  double y_extent() const override;
  double z_extent() const override;
  double alpha() const override;
  double beta() const override;
  double gamma() const override;
  void set_origin(const Point_3D& origin) override { origin_ = origin; }
  bool set_lengths(double a, double b, double c) override;
  bool set_lattice_parameters(double a, double b, double c, double alpha, double beta, double gamma) override;
  bool set_vectors(const Vector_3D& a, const Vector_3D& b, const Vector_3D& c) override;
  bool scale_a(double s) override;
  bool scale_b(double s) override;
  bool scale_c(double s) override;
  void fit(const Atom_group& group, bool keep_shape, double margin) override;

  // Commands run after the lattice vectors change, in order; the box owns them.
  Array_of_own<Command>& change_listeners() { return change_listeners_; }

 private:
  void run_change_listeners();
  // Multiplies the vector by s unless that gives a coordinate that is not a finite number.
  bool scale(Vector_3D_impl& v, const char* name, double s);

  Point_3D_impl origin_;
  Vector_3D_impl a_, b_, c_;
  Array_of_own<Command> change_listeners_;
};

}  // namespace QV

#endif
