#include "Test/Test.h"

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Test/test_example";

}  // namespace

// The form of a self-test: the single test of the "demo" suite.
class Example_test : public Test {
 public:
  Example_test() : Test("demo") {}

 protected:
  void body() override {
    QV_CHECK("true", true);
    mark_if_untested();
    QV_CHECK("2*2=4", 2 * 2 == 4);
    mark_if_untested();
  }
};

Example_test the_example_test;

}  // namespace QV
