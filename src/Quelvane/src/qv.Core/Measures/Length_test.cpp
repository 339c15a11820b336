/*
 * Checks Length on one known pair of points.
 */
#include "Atom/Point_3D_impl.h"
#include "Measures/Length.h"
#include "Test/Test.h"

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Measures/Length_test";

}  // namespace

class Length_test : public Test {
 public:
  Length_test() : Test("correctness") {}

 protected:
  void body() override {
    const Point_3D_impl p(0, 0, 0), q(0, 1, 1);
    // Points (0,0,0) and (0,1,1) differ by 1 in two axes, so the distance is sqrt(2), with a
    // tolerance of 1e-6.
    QV_CHECK_EQUAL(1.4142135623730951, Length(p, q).value(), 1e-6);
    mark_if_untested();
  }
};

// The test exists only as this namespace-scope object, constructed during static initialization.
Length_test the_length_test;

}  // namespace QV
