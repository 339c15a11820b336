#include "Test/Test.h"

namespace QV {

// Registered so that it shows in every run of the suite, with nothing to check yet.
class Linear_combination_test : public Test {
 public:
  Linear_combination_test() : Test("correctness") {}

 protected:
  void body() override { mark_if_untested(); }
};

Linear_combination_test the_linear_combination_test;

}  // namespace QV
