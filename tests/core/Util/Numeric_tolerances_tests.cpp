#include "Util/Numeric_tolerances.h"

#include <gtest/gtest.h>

#include <cfloat>

// Expected values from Python: e = 2.0**-53; 10*e; math.sqrt of that; math.sqrt again;
// and for the single-precision one 10*e and its root each rounded to float with struct.pack("f").
TEST(Numeric_tolerances, derive_from_the_round_off_of_doubles) {
  QV::set_numeric_tolerances();
  EXPECT_EQ(QV::machine_epsilon, 10 * (DBL_EPSILON / 2));
  EXPECT_EQ(QV::machine_epsilon, 1.1102230246251565e-15);
  EXPECT_EQ(QV::sqrt_machine_epsilon, 3.332000937312528e-08);
  EXPECT_EQ(QV::fourth_root_machine_epsilon, 0.00018253769302016852);
  EXPECT_EQ(static_cast<double>(QV::sqrt_machine_epsilon_float), 3.332000986233652e-08);
}

TEST(Numeric_tolerances, are_set_before_start_up_runs) {
  // Static initialisation already measured them; a second start-up changes nothing.
  const double before = QV::machine_epsilon;
  EXPECT_GT(before, 0);
  QV::set_numeric_tolerances();
  EXPECT_EQ(QV::machine_epsilon, before);
}
