/*
 * Checks Point_3D_impl arithmetic and the Point_3D interface. Points move by vectors, add and
 * subtract other points, write their difference into a vector, and report distance in four forms
 * that must agree. Interpolation moves a point toward another by a fraction. Copies can be made
 * through a Point_3D reference.
 */
#include "Atom/Point_3D_impl.h"

#include <gtest/gtest.h>

#include <cmath>

using QV::Point_3D;
using QV::Point_3D_impl;
using QV::Vector_3D_impl;

namespace {

// The default tolerance allows rounding. Callers pass 0 where the result must be exact.
void expect_point(const Point_3D& p, double x, double y, double z, double tolerance = 1e-12) {
  EXPECT_NEAR(p.x(), x, tolerance);
  EXPECT_NEAR(p.y(), y, tolerance);
  EXPECT_NEAR(p.z(), z, tolerance);
}

}  // namespace

TEST(Point_3D, moves_by_vectors) {
  Point_3D_impl p(2, 5, 6);
  const Vector_3D_impl b(-2, 7, 1);
  p.add(b);
  expect_point(p, 0, 12, 7);
  p.move_back(b);
  expect_point(p, 2, 5, 6);
  p.move(b);
  expect_point(p, 0, 12, 7);
  p.subtract(b);
  expect_point(p, 2, 5, 6);
  // Adding -3 times (-2, 7, 1) to (2, 5, 6) gives (8, -16, 3).
  p.add_scaled(-3, b);
  expect_point(p, 8, -16, 3);
  p.set_zero();
  expect_point(p, 0, 0, 0);
}

TEST(Point_3D, adds_and_subtracts_points) {
  Point_3D_impl p(1, 2, 3);
  const Point_3D_impl q(0.5, -4, 10);
  p.add(q);
  expect_point(p, 1.5, -2, 13);
  p.subtract(q);
  expect_point(p, 1, 2, 3);
}

// The difference overwrites the prior contents of d, the (9, 9, 9) filler. Here it is (2+1, 5-7,
// 6-6.5) = (3, -2, -0.5).
TEST(Point_3D, difference_is_this_minus_other) {
  const Point_3D_impl p(2, 5, 6), q(-1, 7, 6.5);
  Vector_3D_impl d(9, 9, 9);
  p.difference(q, d);
  EXPECT_NEAR(d.x(), 3, 1e-15);
  EXPECT_NEAR(d.y(), -2, 1e-15);
  EXPECT_NEAR(d.z(), -0.5, 1e-15);
  p.difference(p, d);
  EXPECT_EQ(d.length(), 0);
}

TEST(Point_3D, distances_agree_in_every_form) {
  struct Case {
    double a[3], b[3], squared;
  };
  // In the last case the offsets are 3, 4 and 12 around coordinates in the thousands: 9 + 16 + 144
  // = 169, so the distance is 13.
  const Case cases[] = {
      {{10, 10, 0}, {20, 20, 0}, 200},
      {{0, 0, 0}, {0, 1, 1}, 2},
      {{-1.5, 2, 4}, {-1.5, 2, 4}, 0},
      {{1e3, -2e3, 0.5}, {1e3 + 3, -2e3 + 4, 12.5}, 169},
  };
  for (const Case& c : cases) {
    const Point_3D_impl s(c.a[0], c.a[1], c.a[2]), p(c.b[0], c.b[1], c.b[2]);
    const Point_3D& si = s;
    EXPECT_NEAR(si.squared_distance(p), c.squared, 1e-9);
    EXPECT_NEAR(si.distance(p), std::sqrt(c.squared), 1e-12);
    EXPECT_NEAR(s.squared_distance_to(p), c.squared, 1e-9);
    EXPECT_NEAR(s.root_distance(p), std::sqrt(c.squared), 1e-12);
    // Distance must be exactly symmetric, not just close.
    EXPECT_EQ(s.distance(p), p.distance(s));
  }
}

// With 0.5 the point moves to the midpoint. (0,1,0) and (2,1,0) meet at (1,1,0). Fractions 0 and 1
// must land exactly on the two ends.
TEST(Point_3D, interpolate_between_points) {
  Point_3D_impl p0(0, 0, 0), p1(0, 2, 0), p2(2, 2, 0), p3(2, 0, 0);
  p0.interpolate(p1, 0.5);
  p2.interpolate(p3, 0.5);
  p0.interpolate(p2, 0.5);
  expect_point(p0, 1, 1, 0);

  Point_3D_impl a(1, -2, 3);
  const Point_3D_impl b(7, 8, -9);
  a.interpolate(b, 0);
  expect_point(a, 1, -2, 3, 0);
  a.interpolate(b, 1);
  expect_point(a, 7, 8, -9, 0);
}

// c is assigned from a Point_3D reference. Changing its coordinates afterwards must leave a
// unchanged.
TEST(Point_3D, copies_through_the_interface) {
  const Point_3D_impl a(1, 2, 3);
  const Point_3D& ai = a;
  Point_3D_impl b(ai);
  expect_point(b, 1, 2, 3, 0);
  Point_3D_impl c(0, 0, 0);
  c = ai;
  expect_point(c, 1, 2, 3, 0);
  c.set_x(-4);
  c.set_y(5);
  c.set_z(-6);
  expect_point(c, -4, 5, -6, 0);
  expect_point(a, 1, 2, 3, 0);
}
