/*
 * Checks Point_3D_impl and Vector_3D_impl arithmetic against hand-worked results: sums,
 * differences, interpolation, lengths, distances, dot and cross products. body runs each group in
 * turn, each followed by mark_if_untested, and failures are reported with source_file and the line
 * passed in.
 */
#include "Atom/Point_3D_impl.h"
#include "Geometry/Vector_3D_impl.h"
#include "Test/Test.h"

#include <cmath>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Atom/Point_3D_test";
const double tolerance = 1e-4;

}  // namespace

class Point_3D_test : public Test {
 public:
  Point_3D_test() : Test("correctness") {}

 protected:
  void body() override {
    sums_and_differences();
    mark_if_untested();
    fixed_components_and_interpolation();
    mark_if_untested();
    lengths_and_distances();
    mark_if_untested();
    dot_and_cross_products();
    mark_if_untested();
  }

 private:
  // Checks the three coordinates one by one, and reports all of them at the caller's line.
  void expect(const Point_3D& p, double x, double y, double z, int line) {
    check_equal(p.x(), x, tolerance, source_file, line);
    check_equal(p.y(), y, tolerance, source_file, line);
    check_equal(p.z(), z, tolerance, source_file, line);
  }
  void expect(const Vector_3D& v, double x, double y, double z, int line) {
    check_equal(v.x(), x, tolerance, source_file, line);
    check_equal(v.y(), y, tolerance, source_file, line);
    check_equal(v.z(), z, tolerance, source_file, line);
  }

  void sums_and_differences() {
    Vector_3D_impl a(2, 5, 6);
    const Vector_3D_impl b(-2, 7, 1);
    Point_3D_impl p(2, 5, 6);
    a.add(b);
    expect(a, 0, 12, 7, __LINE__);
    a.subtract(b);
    expect(a, 2, 5, 6, __LINE__);
    // After the add and the subtract, a is back at (2,5,6), so scaling by 10 gives (20,50,60).
    a.scale(10);
    expect(a, 20, 50, 60, __LINE__);
    // A Vector_3D_impl argument picks the vector overload of add.
    p.add(b);
    expect(p, 0, 12, 7, __LINE__);
    p.move_back(b);
    expect(p, 2, 5, 6, __LINE__);
    p.move(b);
    expect(p, 0, 12, 7, __LINE__);
    p.subtract(b);
    expect(p, 2, 5, 6, __LINE__);
    const Point_3D_impl q(2, 5, 6);
    // p is back at (2,5,6), equal to q, so the difference is the zero vector.
    p.difference(q, a);
    QV_CHECK_EQUAL(a.length(), 0, tolerance);
  }

  void fixed_components_and_interpolation() {
    Vector_3D_impl u(2, 2, 2);
    const Vector_3D_impl w(3, 3, 3);
    expect(u, 2, 2, 2, __LINE__);
    u.set_x(2);
    u.set_y(2);
    u.set_z(2);
    expect(u, 2, 2, 2, __LINE__);
    Point_3D_impl p0(0, 0, 0);
    const Point_3D_impl p1(0, 2, 0);
    Point_3D_impl p2(2, 2, 0);
    const Point_3D_impl p3(2, 0, 0);
    // Midpoints: p0 becomes (0,1,0), p2 becomes (2,1,0), and their midpoint is (1,1,0).
    p0.interpolate(p1, 0.5);
    p2.interpolate(p3, 0.5);
    p0.interpolate(p2, 0.5);
    expect(p0, 1, 1, 0, __LINE__);
  }

  void lengths_and_distances() {
    // 10² + 10² = 200, so v's length and the separation of the two points are both √200 ≈ 14.142.
    const double r = std::sqrt(200.0);
    Vector_3D_impl v(10, 10, 0);
    QV_CHECK_EQUAL(v.length(), r, tolerance);
    QV_CHECK_EQUAL(v.squared_length(), 200, tolerance);
    QV_CHECK_EQUAL(v.normalize().length(), 1, tolerance);
    const Point_3D_impl s(10, 10, 0), p(20, 20, 0);
    QV_CHECK_EQUAL(s.root_distance(p), r, tolerance);
    const double dx = s.x() - p.x(), dy = s.y() - p.y(), dz = s.z() - p.z();
    QV_CHECK_EQUAL(dx * dx + dy * dy + dz * dz, 200, tolerance);
    QV_CHECK_EQUAL(s.distance(p), r, tolerance);
    QV_CHECK_EQUAL(s.squared_distance(p), 200, tolerance);
  }

  void dot_and_cross_products() {
    QV_CHECK_EQUAL(Vector_3D_impl(2, 3, 1).dot(Vector_3D_impl(0, 4, -1)), 11, tolerance);
    Vector_3D_impl s1(5, 2, 0), s2(3, 4, 0);
    s1.normalize();
    s2.normalize();
    // (5,2)/√29 · (3,4)/5 = 23/(5√29) ≈ 0.85422.
    QV_CHECK_EQUAL(s2.dot(s1), 0.85422, tolerance);
    Vector_3D_impl e(3, 0, 2);
    const Vector_3D_impl f(4, 1, 8);
    Vector_3D_impl g;
    // (3,0,2) × (4,1,8) = (0·8−2·1, 2·4−3·8, 3·1−0·4) = (−2,−16,3); cross_into leaves e as it was,
    // while cross overwrites e.
    e.cross_into(f, g);
    expect(g, -2, -16, 3, __LINE__);
    expect(e, 3, 0, 2, __LINE__);
    e.cross(f);
    expect(e, -2, -16, 3, __LINE__);
  }
};

Point_3D_test the_point_3D_test;

}  // namespace QV
