/*
 * Checks Transform_matrix_3D against independent reference matrices. Each Step is performed on the
 * class and is also built as a 4x4 homogeneous matrix by Rodrigues' formula, with shifts for an
 * axis off the origin. The product of those matrices must map a fixed set of points to the
 * coordinates apply gives. Further tests undo each sequence step by step, trace single turns to
 * show that a new operation acts after the transform already held, and reach the class through
 * Rotation and Transformation references. A new Op needs a case in perform, in reference and, if
 * its undo differs, in inverse.
 */
#include "Geometry/Transform_matrix_3D.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// acos(-1) yields the double nearest to pi without relying on M_PI, which standard C++ does not
// define.
const double pi = std::acos(-1.0);

// Reference: 4x4 homogeneous matrices built from Rodrigues' formula, composed by plain products.
using Mat4 = std::array<std::array<double, 4>, 4>;

Mat4 identity4() {
  Mat4 m{};
  for (int i = 0; i < 4; ++i) m[i][i] = 1;
  return m;
}

// Plain row-by-column product; as a transform, product(a, b) applies b first and then a, which is
// why composition below puts each new step on the left.
Mat4 product(const Mat4& a, const Mat4& b) {
  Mat4 r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

// Translation as a homogeneous matrix: the offsets sit in the last column and are picked up by the
// point's implicit fourth coordinate 1.
Mat4 shift(double dx, double dy, double dz) {
  Mat4 m = identity4();
  m[0][3] = dx, m[1][3] = dy, m[2][3] = dz;
  return m;
}

// Right-handed turn about unit axis k through point p.
Mat4 turn(const double k[3], double angle, const double p[3]) {
  const double c = std::cos(angle), s = std::sin(angle);
  // K is the cross-product matrix of k, so K v equals k x v, and c I + s K + (1 - c) k kT is
  // Rodrigues' rotation, valid only for a unit k; every caller passes a basis vector. For k = (0,
  // 0, 1) and pi / 2 the rows become (0, -1, 0), (1, 0, 0), (0, 0, 1), taking (1, 0, 0) to (0, 1,
  // 0).
  const double K[3][3] = {{0, -k[2], k[1]}, {k[2], 0, -k[0]}, {-k[1], k[0], 0}};
  Mat4 r = identity4();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = (i == j ? c : 0) + s * K[i][j] + (1 - c) * k[i] * k[j];
  // Moving p to the origin, turning and moving back leaves every point of the axis in place; the
  // rightmost shift acts first.
  return product(shift(p[0], p[1], p[2]), product(r, shift(-p[0], -p[1], -p[2])));
}

// rx, ry and rz turn about an axis parallel to x, y or z through a point given by two coordinates;
// the about_ forms turn about the coordinate axes themselves; move translates.
enum class Op { rx, ry, rz, move, about_x, about_y, about_z };
struct Step {
  Op op;
  double a, b, c;  // angle and axis point, or dx, dy, dz
};

// Maps a Step onto the matching member call; the about_ forms use only the angle in a.
void perform(Transform_matrix_3D& m, const Step& s) {
  switch (s.op) {
    case Op::rx: m.rotate_x(s.a, s.b, s.c); break;
    case Op::ry: m.rotate_y(s.a, s.b, s.c); break;
    case Op::rz: m.rotate_z(s.a, s.b, s.c); break;
    case Op::move: m.translate(s.a, s.b, s.c); break;
    case Op::about_x: m.rotate_about_x(s.a); break;
    case Op::about_y: m.rotate_about_y(s.a); break;
    case Op::about_z: m.rotate_about_z(s.a); break;
  }
}

// The two coordinates of rx become the axis point's y and z, those of ry its x and z, those of rz
// its x and y; the coordinate along the axis is 0 because it does not move the axis.
Mat4 reference(const Step& s) {
  static const double ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1}, o[3] = {0, 0, 0};
  switch (s.op) {
    case Op::rx: { const double p[3] = {0, s.b, s.c}; return turn(ex, s.a, p); }
    case Op::ry: { const double p[3] = {s.b, 0, s.c}; return turn(ey, s.a, p); }
    case Op::rz: { const double p[3] = {s.b, s.c, 0}; return turn(ez, s.a, p); }
    case Op::move: return shift(s.a, s.b, s.c);
    case Op::about_x: return turn(ex, s.a, o);
    case Op::about_y: return turn(ey, s.a, o);
    case Op::about_z: return turn(ez, s.a, o);
  }
  // Reached for no valid Op, since every case returns; it keeps the function from ending without a
  // value.
  return identity4();
}

// A turn is undone by the negated angle about the same axis point, kept in b and c; a move is
// undone by negating all three offsets, so {move, 1, -2, 3} becomes {move, -1, 2, -3}.
Step inverse(const Step& s) {
  Step r = s;
  if (s.op == Op::move) {
    r.b = -s.b, r.c = -s.c;
  }
  r.a = -s.a;
  return r;
}

// Single operations of each kind, then mixtures, including a full turn of 2 pi, a zero move, an
// angle of 1e-9 and three z turns that sum to zero.
const std::vector<std::vector<Step>> sequences = {
    {{Op::rx, pi / 2, 0, 0}},
    {{Op::ry, 0.3, 1, -2}},
    {{Op::rz, -1.1, 0.5, 4}},
    {{Op::move, 1, -2, 3}},
    {{Op::about_x, 0.7, 0, 0}, {Op::about_y, -0.4, 0, 0}, {Op::about_z, 2.5, 0, 0}},
    {{Op::move, 3, 0, -1}, {Op::rz, pi, 1, 0}, {Op::rx, 0.25, -1, 2}},
    {{Op::ry, 1.3, 2, 2}, {Op::move, -0.5, 0.5, 7}, {Op::ry, -0.2, -3, 1}, {Op::rx, 3.0, 0, 0}},
    {{Op::rz, 0.1, 0, 0}, {Op::rz, 0.2, 0, 0}, {Op::rz, -0.3, 0, 0}},
    {{Op::rx, 2 * pi, 5, 5}, {Op::about_z, -pi / 3, 0, 0}, {Op::move, 0, 0, 0}, {Op::ry, 1e-9, 0, 0}},
};

// The origin, the unit points and two general points, so both the linear part and the translation
// of the result are checked.
const double points[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1.5, -2.25, 3.75}, {-10, 4, 0.5}};

}  // namespace

// Exact equality: apply on the identity must return coordinates unchanged, also after set_identity
// drops a held turn and move.
TEST(Transform_matrix_3D, default_is_identity_and_set_identity_resets) {
  Transform_matrix_3D m;
  double x = 1, y = 1, z = 1;
  m.apply(x, y, z);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(z, 1);
  m.rotate_x(0.4, 1, 2);
  m.translate(3, 4, 5);
  m.set_identity();
  x = -2, y = 3, z = 7;
  m.apply(x, y, z);
  EXPECT_EQ(x, -2);
  EXPECT_EQ(y, 3);
  EXPECT_EQ(z, 7);
}

// Each later operation applies after the ones held: compare with the product of reference matrices.
TEST(Transform_matrix_3D, composes_like_reference_matrices) {
  for (std::size_t n = 0; n < sequences.size(); ++n) {
    Transform_matrix_3D m;
    Mat4 ref = identity4();
    for (const Step& s : sequences[n]) {
      perform(m, s);
      // The new step's reference goes on the left, so it acts after every step already held.
      ref = product(reference(s), ref);
    }
    for (const auto& p : points) {
      double x = p[0], y = p[1], z = p[2];
      m.apply(x, y, z);
      // The top three rows of ref times (x, y, z, 1), the 1 adding the translation column.
      EXPECT_NEAR(x, ref[0][0] * p[0] + ref[0][1] * p[1] + ref[0][2] * p[2] + ref[0][3], 1e-12) << "sequence " << n;
      EXPECT_NEAR(y, ref[1][0] * p[0] + ref[1][1] * p[1] + ref[1][2] * p[2] + ref[1][3], 1e-12) << "sequence " << n;
      EXPECT_NEAR(z, ref[2][0] * p[0] + ref[2][1] * p[1] + ref[2][2] * p[2] + ref[2][3], 1e-12) << "sequence " << n;
    }
  }
}

// Undoing the steps in reverse order brings every point back.
TEST(Transform_matrix_3D, reversed_inverse_steps_give_identity) {
  for (std::size_t n = 0; n < sequences.size(); ++n) {
    Transform_matrix_3D m;
    for (const Step& s : sequences[n]) perform(m, s);
    // The inverses run newest first, since the inverse of B A is A^-1 B^-1.
    for (auto s = sequences[n].rbegin(); s != sequences[n].rend(); ++s) perform(m, inverse(*s));
    for (const auto& p : points) {
      double x = p[0], y = p[1], z = p[2];
      m.apply(x, y, z);
      EXPECT_NEAR(x, p[0], 1e-12) << "sequence " << n;
      EXPECT_NEAR(y, p[1], 1e-12) << "sequence " << n;
      EXPECT_NEAR(z, p[2], 1e-12) << "sequence " << n;
    }
  }
}

// m keeps every earlier turn, so each case composes onto the last. Case two: Rx(pi/2) leaves (1,
// 0, 0) and Ry(pi/2) gives (0, 0, -1). Case three restarts from (1, 0, 0), and Ry(-3 pi / 4) takes
// (0, 0, -1) to (s, 0, s). Case four's z quarter turn then gives (0, s, s).
TEST(Transform_matrix_3D, rotations_accumulate_after_the_held_transform) {
  const double s = std::sin(pi / 4);
  struct Case {
    Op op;
    double angle;
    bool reset;
    double ex, ey, ez;
  };
  const Case cases[] = {
      {Op::rx, pi / 2, true, 1, 0, 0},
      {Op::ry, pi / 2, false, 0, 0, -1},  // (0, 1, 0) if turned before the held transform
      {Op::ry, -3 * pi / 4, true, s, 0, s},
      {Op::rz, pi / 2, true, 0, s, s},
  };
  Transform_matrix_3D m;
  double x = 1, y = 0, z = 0;
  for (const Case& c : cases) {
    perform(m, {c.op, c.angle, 0, 0});
    // Without a reset the previous output is fed in again; case one left it at (1, 0, 0).
    if (c.reset) x = 1, y = 0, z = 0;
    m.apply(x, y, z);
    EXPECT_NEAR(x, c.ex, 1e-12);
    EXPECT_NEAR(y, c.ey, 1e-12);
    EXPECT_NEAR(z, c.ez, 1e-12);
  }
}

TEST(Transform_matrix_3D, turns_about_an_axis_off_the_origin) {
  Transform_matrix_3D m;
  // The axis is parallel to z through (1, 0, 0); a half turn takes the origin to its mirror point
  // (2, 0, 0).
  m.rotate_z(pi, 1, 0);
  double x = 0, y = 0, z = 0;
  m.apply(x, y, z);
  EXPECT_NEAR(x, 2, 1e-12);
  EXPECT_NEAR(y, 0, 1e-12);
  EXPECT_NEAR(z, 0, 1e-12);

  // A point on the axis stays; the translation is turned too.
  Transform_matrix_3D n;
  n.translate(1, 0, 0);
  n.rotate_x(pi / 2, 2, 3);
  x = 0, y = 2, z = 3;  // maps to (1, 2, 3), on the axis
  n.apply(x, y, z);
  EXPECT_NEAR(x, 1, 1e-12);
  EXPECT_NEAR(y, 2, 1e-12);
  EXPECT_NEAR(z, 3, 1e-12);
}

TEST(Transform_matrix_3D, works_through_the_rotation_interface) {
  Transform_matrix_3D m;
  // Binding to Rotation& shows the class serves as a Rotation; the about_z quarter turn takes (1,
  // 0, 0) to (0, 1, 0), then about_x takes it to (0, 0, 1).
  Rotation& r = m;
  r.rotate_about_z(pi / 2);
  r.rotate_about_x(pi / 2);
  double x = 1, y = 0, z = 0;
  static_cast<Transformation&>(r).apply(x, y, z);
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(y, 0, 1e-12);
  EXPECT_NEAR(z, 1, 1e-12);
  r.set_identity();
  x = 4, y = 5, z = 6;
  // set_identity and apply are reached through the Rotation reference as well.
  r.apply(x, y, z);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(z, 6);
}
