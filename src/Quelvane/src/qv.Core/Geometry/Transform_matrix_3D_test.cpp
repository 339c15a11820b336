/*
 * Checks Transform_matrix_3D numerically. Translations add up in the offset and set_identity()
 * undoes them. Rotations chained on one matrix compose, each acting after those before. Each
 * coordinate is compared within 1e-6.
 */
#include "Geometry/Transform_matrix_3D.h"
#include "Test/Test.h"

#include <cmath>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Geometry/Transform_matrix_3D_test";
const double tolerance = 1e-6;

}  // namespace

class Transform_matrix_3D_test : public Test {
 public:
  Transform_matrix_3D_test() : Test("correctness") {}

 protected:
  void body() override {
    identity_and_translation();
    rotations();
  }

 private:
  // The three checks share the caller's line, so a failure points at the expect call.
  void expect(double x, double y, double z, double ex, double ey, double ez, int line) {
    check_equal(x, ex, tolerance, source_file, line);
    check_equal(y, ey, tolerance, source_file, line);
    check_equal(z, ez, tolerance, source_file, line);
  }

  void identity_and_translation() {
    Transform_matrix_3D m;
    double x = 1, y = 1, z = 1;
    m.apply(x, y, z);
    QV_CHECK("Default matrix is identity matrix", x == 1 && y == 1 && z == 1);
    m.translate(1, 1, 1);
    m.apply(x, y, z);
    expect(x, y, z, 2, 2, 2, __LINE__);
    x = y = z = 1;
    m.translate(0, -2, -2);
    m.apply(x, y, z);
    // The offsets add up: (1, 1, 1) + (0, -2, -2) = (1, -1, -1), which moves (1, 1, 1) to (2, 0,
    // 0).
    expect(x, y, z, 2, 0, 0, __LINE__);
    x = y = z = 1;
    m.translate(-2, 0, 0);
    m.apply(x, y, z);
    expect(x, y, z, 0, 0, 0, __LINE__);
    x = y = z = 1;
    m.set_identity();
    m.apply(x, y, z);
    expect(x, y, z, 1, 1, 1, __LINE__);
  }

  void rotations() {
    const double half_pi = 1.5707963267948966;
    const double minus_three_quarters_pi = -2.356194490192345;
    const double s = std::sin(0.7853981633974483);
    Transform_matrix_3D m;
    double x = 1, y = 0, z = 0;
    m.rotate_x(half_pi, 0, 0);
    m.apply(x, y, z);
    expect(x, y, z, 1, 0, 0, __LINE__);
    m.rotate_y(half_pi, 0, 0);
    m.apply(x, y, z);
    expect(x, y, z, 0, 0, -1, __LINE__);
    x = 1, y = 0, z = 0;
    // The matrix now holds Ry(-3pi/4) Ry(pi/2) Rx(pi/2). Rx leaves (1, 0, 0) alone, and the net
    // -pi/4 about Y sends it to (s, 0, s).
    m.rotate_y(minus_three_quarters_pi, 0, 0);
    m.apply(x, y, z);
    expect(x, y, z, s, 0, s, __LINE__);
    x = 1, y = 0, z = 0;
    m.rotate_z(half_pi, 0, 0);
    m.apply(x, y, z);
    expect(x, y, z, 0, s, s, __LINE__);
  }
};

Transform_matrix_3D_test the_transform_matrix_3D_test;

}  // namespace QV
