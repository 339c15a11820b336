/*
 * Checks Vector_3D_impl both through Vector_3D references and through its own overloads:
 * arithmetic, lengths and normalize, right-handed cross products, interpolation, and copying from
 * the interface. The direct overloads must give bit-identical results to the interface forms.
 * cross_into must read all old coordinates before writing when its output is one of its operands.
 */
#include "Geometry/Vector_3D_impl.h"

#include <gtest/gtest.h>

#include <cmath>

using QV::Vector_3D;
using QV::Vector_3D_impl;

namespace {

// A tolerance of 0 demands exact equality, used where two code paths must give the same bits.
void expect_vector(const Vector_3D& v, double x, double y, double z, double tolerance = 1e-12) {
  EXPECT_NEAR(v.x(), x, tolerance);
  EXPECT_NEAR(v.y(), y, tolerance);
  EXPECT_NEAR(v.z(), z, tolerance);
}

}  // namespace

TEST(Vector_3D, arithmetic_through_the_interface) {
  Vector_3D_impl a_impl(2, 5, 6), b_impl(-2, 7, 1);
  Vector_3D& a = a_impl;
  const Vector_3D& b = b_impl;
  a.add(b);
  expect_vector(a, 0, 12, 7);
  a.subtract(b);
  expect_vector(a, 2, 5, 6);
  a.scale(10);
  expect_vector(a, 20, 50, 60);
  // (20, 50, 60) - 0.5 (-2, 7, 1) = (21, 46.5, 59.5).
  a.add_scaled(-0.5, b);
  expect_vector(a, 21, 46.5, 59.5);
  // negate returns the vector itself, so scale acts on the negated value: -21 * 2 = -42.
  a.negate().scale(2);
  expect_vector(a, -42, -93, -119);
  a.set_zero();
  expect_vector(a, 0, 0, 0);
  EXPECT_EQ(a.dimension(), 3);
}

// The direct-field overloads must agree with the interface forms.
TEST(Vector_3D, direct_forms_agree_with_interface_forms) {
  const Vector_3D_impl u(0.3, -1.7, 2.9), v(4.1, 0.25, -3.5);
  Vector_3D_impl a = u, b = u;
  a.add(v);
  b.add(static_cast<const Vector_3D&>(v));
  expect_vector(a, b.x(), b.y(), b.z(), 0);
  a = u, b = u;
  a.subtract(v);
  b.subtract(static_cast<const Vector_3D&>(v));
  expect_vector(a, b.x(), b.y(), b.z(), 0);
  a = u, b = u;
  a.add_scaled(1.5, v);
  b.add_scaled(1.5, static_cast<const Vector_3D&>(v));
  expect_vector(a, b.x(), b.y(), b.z(), 0);
  EXPECT_EQ(u.dot(v), u.dot(static_cast<const Vector_3D&>(v)));
  EXPECT_NEAR(u.dot(v), 0.3 * 4.1 - 1.7 * 0.25 - 2.9 * 3.5, 1e-12);
}

TEST(Vector_3D, lengths_and_normalize) {
  Vector_3D_impl v(10, 10, 0);
  EXPECT_NEAR(v.length(), std::sqrt(200.0), 1e-12);
  EXPECT_EQ(v.squared_length(), 200);
  Vector_3D_impl w(3, 4, 0);
  // normalize changes w and returns it; (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0).
  Vector_3D& same = w.normalize();
  EXPECT_EQ(&same, &w);
  expect_vector(w, 0.6, 0.8, 0);
  EXPECT_NEAR(w.length(), 1, 1e-15);
}

TEST(Vector_3D, cross_products_are_right_handed) {
  struct Case {
    double a[3], b[3], c[3];
  };
  // Basis vectors in cyclic order give the third and in reversed order its negative. (3, 0, 2) x
  // (4, 1, 8) = (0*8 - 2*1, 2*4 - 3*8, 3*1 - 0*4) = (-2, -16, 3), and parallel vectors give zero.
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{3, 0, 2}, {4, 1, 8}, {-2, -16, 3}},
      {{1, 2, 3}, {2, 4, 6}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Vector_3D_impl e(c.a[0], c.a[1], c.a[2]), f(c.b[0], c.b[1], c.b[2]);
    // Filled with 99 so any coordinate cross_into leaves unwritten shows up.
    Vector_3D_impl g(99, 99, 99);
    e.cross_into(f, g);
    expect_vector(g, c.c[0], c.c[1], c.c[2]);
    expect_vector(e, c.a[0], c.a[1], c.a[2]);
    Vector_3D_impl h = e;
    h.cross(f);
    expect_vector(h, c.c[0], c.c[1], c.c[2]);
    // The product is perpendicular to both factors.
    EXPECT_NEAR(g.dot(e), 0, 1e-12);
    EXPECT_NEAR(g.dot(f), 0, 1e-12);
  }
}

TEST(Vector_3D, cross_with_itself_as_output_uses_old_coordinates) {
  Vector_3D_impl e(3, 0, 2);
  const Vector_3D_impl f(4, 1, 8);
  // The output is e itself; had x been overwritten to -2 first, z = ex fy - ey fx would come out
  // -2 instead of 3.
  e.cross_into(f, e);
  expect_vector(e, -2, -16, 3);
  Vector_3D_impl g(3, 0, 2);
  g.cross(g);
  expect_vector(g, 0, 0, 0);
}

TEST(Vector_3D, interpolate_and_copies) {
  Vector_3D_impl a(1, 2, 3);
  const Vector_3D_impl b(5, -2, 7);
  // interpolate moves a toward b by the fraction given, starting from a's current value: (1, 2, 3)
  // + 0.25 (4, -4, 4) = (2, 1, 4), and fraction 1 lands on b.
  a.interpolate(b, 0);
  expect_vector(a, 1, 2, 3);
  a.interpolate(b, 0.25);
  expect_vector(a, 2, 1, 4);
  a.interpolate(b, 1);
  expect_vector(a, 5, -2, 7);

  const Vector_3D& as_interface = b;
  Vector_3D_impl copy(as_interface);
  expect_vector(copy, 5, -2, 7);
  Vector_3D_impl zero;
  expect_vector(zero, 0, 0, 0);
  zero = as_interface;
  expect_vector(zero, 5, -2, 7);
  // Three doubles plus a pointer for the virtual interface fit in four doubles on common
  // platforms; any further field would fail this.
  static_assert(sizeof(Vector_3D_impl) <= 4 * sizeof(double), "three doubles and a table pointer");
}
