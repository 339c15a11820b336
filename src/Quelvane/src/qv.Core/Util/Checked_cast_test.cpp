#include "Test/Test.h"

namespace QV {

// Holds the place of the checked-cast tests: it checks nothing.
class Checked_cast_test : public Test {
 public:
  Checked_cast_test() : Test("correctness") {}

 protected:
  void body() override {}
};

Checked_cast_test the_checked_cast_test;

}  // namespace QV
