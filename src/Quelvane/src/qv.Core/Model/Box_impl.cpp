#include "Model/Box_impl.h"

#include "Atom/Atom.h"
#include "Atom_groups/Atom_group.h"
#include "IO/User.h"
#include "Util/Log_entry.h"
#include "Util/Numeric_tolerances.h"
#include "Util/Text.h"

#include <cmath>

namespace QV {

namespace {

const double degrees_per_radian = 57.29577951308232;
const double radians_per_degree = 0.017453292519943295;
const double default_edge = 40.0;  // angstrom
const double smallest_edge = 4.0;  // of a fitted box

// The cosine of the angle between u and v, kept within [-1, 1] against rounding; 1 (the angle
// 0) when either vector has no length, so that no division by zero reaches a result.
double cosine_between(const Vector_3D_impl& u, const Vector_3D_impl& v) {
  const double lengths = u.length() * v.length();
  if (!(lengths > 0)) return 1;
  const double c = u.dot(v) / lengths;
  return c < -1 ? -1 : (c > 1 ? 1 : c);
}

bool finite(const Vector_3D& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

Text written(const Vector_3D& v) { return Text("(") + Text(v.x()) + ", " + Text(v.y()) + ", " + Text(v.z()) + ")"; }

// The vector lies along the axis (0 x, 1 y, 2 z): its other two coordinates are within the
// zero tolerance of its length, as a right angle is within it in degrees.
bool along_axis(const Vector_3D_impl& v, int axis) {
  const double nil = sqrt_machine_epsilon * radians_per_degree * v.length();
  const double p[3] = {v.x(), v.y(), v.z()};
  for (int k = 0; k < 3; ++k)
    if (k != axis && !(std::fabs(p[k]) < nil)) return false;
  return true;
}

double degrees_between(const Vector_3D_impl& u, const Vector_3D_impl& v) {
  return std::acos(cosine_between(u, v)) * degrees_per_radian;
}

// The vectors a cell of these lattice parameters has: a along x, b in the x-y plane, c above
// it. False when no cell has them.
bool vectors_of(double a, double b, double c, double alpha, double beta, double gamma, Vector_3D_impl& va,
                Vector_3D_impl& vb, Vector_3D_impl& vc) {
  const double nil = sqrt_machine_epsilon;
  const double cos_alpha = std::cos(alpha * radians_per_degree);
  const double cos_beta = std::cos(beta * radians_per_degree);
  const double cos_gamma = std::cos(gamma * radians_per_degree);
  const double sin_gamma = std::sin(gamma * radians_per_degree);
  // Every test is written so that a value that is not a number fails it too.
  bool cell = std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(alpha) &&
              std::isfinite(beta) && std::isfinite(gamma) && a > nil && b > nil && c > nil &&
              std::fabs(sin_gamma) > nil;
  double cx = 0, cy = 0, cz_squared = 0;
  if (cell) {
    cx = c * cos_beta;
    cy = c * (cos_alpha - cos_beta * cos_gamma) / sin_gamma;
    cz_squared = c * c - cx * cx - cy * cy;
    cell = cz_squared > 0;
  }
  if (!cell) return false;
  va = Vector_3D_impl(a, 0, 0);
  vb = Vector_3D_impl(b * cos_gamma, b * sin_gamma, 0);
  vc = Vector_3D_impl(cx, cy, std::sqrt(cz_squared));
  return true;
}

// The same lattice vector, or its opposite (which spans the same lattice), within a millionth of
// its length: what a file's lengths and angles give back.
bool same_lattice_vector(const Vector_3D_impl& u, const Vector_3D_impl& v) {
  const double close = 1e-6 * u.length();
  const double d[3] = {u.x() - v.x(), u.y() - v.y(), u.z() - v.z()};
  const double s[3] = {u.x() + v.x(), u.y() + v.y(), u.z() + v.z()};
  return (std::fabs(d[0]) < close && std::fabs(d[1]) < close && std::fabs(d[2]) < close) ||
         (std::fabs(s[0]) < close && std::fabs(s[1]) < close && std::fabs(s[2]) < close);
}

}  // namespace

Box_impl::Box_impl()
    : origin_(0, 0, 0), a_(default_edge, 0, 0), b_(0, default_edge, 0), c_(0, 0, default_edge) {}

bool Box_impl::invariant() const {
  const double nil = sqrt_machine_epsilon;
  const double a = a_.length(), b = b_.length(), c = c_.length();
  if (a > nil && b > nil && c > nil) return true;
  log_record("\n");
  log_record("Error:");
  log_record("\n");
  log_record("a_.length () > nil()   ");
  log_record(Text(a));
  log_record("\n");
  log_record("b_.length () > nil()   ");
  log_record(Text(b));
  log_record("\n");
  log_record("c_.length () > nil()   ");
  log_record(Text(c));
  log_record("\n");
  log_record("\n");
  return false;
}

bool Box_impl::is_default() const {
  return is_rectangular() && a_.length() == default_edge && b_.length() == default_edge &&
         c_.length() == default_edge;
}

bool Box_impl::is_rectangular() const {
  // Right angles alone also pass a turned cell, which no wrap along x, y and z fits.
  return along_axis(a_, 0) && along_axis(b_, 1) && along_axis(c_, 2);
}

bool Box_impl::is_given_by_its_parameters() const {
  Vector_3D_impl va, vb, vc;
  return vectors_of(a_.length(), b_.length(), c_.length(), alpha(), beta(), gamma(), va, vb, vc) &&
         same_lattice_vector(a_, va) && same_lattice_vector(b_, vb) && same_lattice_vector(c_, vc);
}

double Box_impl::volume() const {
  Vector_3D_impl ab;
  a_.cross_into(b_, ab);
  return std::fabs(ab.dot(c_));
}

double Box_impl::y_extent() const { return b_.length() * std::sin(gamma() * radians_per_degree); }

double Box_impl::z_extent() const {
  const double ca = cosine_between(b_, c_), cb = cosine_between(c_, a_), cg = cosine_between(a_, b_);
  double root = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  if (root < 0) root = 0;  // a flat cell, short of zero by rounding
  const double base = x_extent() * y_extent();
  if (!(base > 0)) return 0;  // no a-b face to stand on
  return a_.length() * b_.length() * c_.length() * std::sqrt(root) / base;
}

double Box_impl::alpha() const { return degrees_between(b_, c_); }
double Box_impl::beta() const { return degrees_between(c_, a_); }
double Box_impl::gamma() const { return degrees_between(a_, b_); }

bool Box_impl::set_lengths(double a, double b, double c) {
  return set_lattice_parameters(a, b, c, alpha(), beta(), gamma());
}

bool Box_impl::set_lattice_parameters(double a, double b, double c, double alpha, double beta, double gamma) {
  Vector_3D_impl va, vb, vc;
  if (!vectors_of(a, b, c, alpha, beta, gamma, va, vb, vc)) {
    User::instance().error(Text("No cell has the lattice parameters a = ") + Text(a) + ", b = " + Text(b) +
                           ", c = " + Text(c) + ", alpha = " + Text(alpha) + ", beta = " + Text(beta) +
                           ", gamma = " + Text(gamma) + "; the box is unchanged.");
    return false;
  }
  a_ = va;
  b_ = vb;
  c_ = vc;

  run_change_listeners();
  return true;
}

bool Box_impl::set_vectors(const Vector_3D& a, const Vector_3D& b, const Vector_3D& c) {
  if (!finite(a) || !finite(b) || !finite(c)) {
    User::instance().error(Text("No cell has the lattice vectors a = ") + written(a) + ", b = " + written(b) +
                           ", c = " + written(c) + "; the box is unchanged.");
    return false;
  }
  a_ = a;
  b_ = b;
  c_ = c;
  run_change_listeners();
  return true;
}

bool Box_impl::scale(Vector_3D_impl& v, const char* name, double s) {
  Vector_3D_impl scaled(v);
  scaled.scale(s);
  if (!finite(scaled)) {
    User::instance().error(Text("No cell has the lattice vector ") + name + " = " + written(v) + " scaled by " +
                           Text(s) + "; the box is unchanged.");
    return false;
  }
  v = scaled;
  run_change_listeners();
  return true;
}

bool Box_impl::scale_a(double s) { return scale(a_, "a", s); }
bool Box_impl::scale_b(double s) { return scale(b_, "b", s); }
bool Box_impl::scale_c(double s) { return scale(c_, "c", s); }

void Box_impl::fit(const Atom_group& group, bool keep_shape, double margin) {
  a_.set_zero();
  b_.set_zero();
  c_.set_zero();
  const int n = group.atom_count();
  if (n > 0) {
    const Atom& first = group.atom(0);
    double low[3] = {first.x(), first.y(), first.z()};
    double high[3] = {low[0], low[1], low[2]};
    for (int i = 1; i < n; ++i) {
      const Atom& atom = group.atom(i);
      const double p[3] = {atom.x(), atom.y(), atom.z()};
      for (int k = 0; k < 3; ++k) {
        if (p[k] < low[k]) low[k] = p[k];
        if (p[k] > high[k]) high[k] = p[k];
      }
    }
    double corner[3], edge[3];
    for (int k = 0; k < 3; ++k) {
      const double extent = (high[k] - low[k]) + 2 * margin;
      if (extent > smallest_edge) {
        corner[k] = low[k] - margin;
        edge[k] = extent;
      } else {
        corner[k] = low[k] - smallest_edge / 2;
        edge[k] = smallest_edge;
      }
    }
    origin_ = Point_3D_impl(corner[0], corner[1], corner[2]);
    a_.set_x(edge[0]);
    b_.set_y(edge[1]);
    c_.set_z(edge[2]);
  } else {
    if (margin < 2) margin = 2;
    origin_ = Point_3D_impl(-margin, -margin, -margin);
    a_.set_x(margin);
    b_.set_y(margin);
    c_.set_z(margin);
  }
  if (!keep_shape) {
    const double a = a_.length(), b = b_.length(), c = c_.length();
    double h = b >= a ? b : a;
    if (c > h) h = c;
    set_lattice_parameters(h, h, h, 90, 90, 90);
  }
  run_change_listeners();
}

void Box_impl::run_change_listeners() {
  for (int i = 0; i < change_listeners_.size(); ++i) change_listeners_.at(i).execute();
}

}  // namespace QV
