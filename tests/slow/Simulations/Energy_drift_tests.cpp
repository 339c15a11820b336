#include "slow/Simulations/Water_drift.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using km_test::Energy_drift;

// Over 20 ps the slope is still dominated by the fluctuation of the energy (a few hundredths of
// a kcal/mol over a hundredth of a ns): the bound only catches a systematic leak.
TEST_F(Energy_drift, of_velocity_verlet_on_a_water_cube_stays_within_the_fluctuation_over_20_ps) {
  for (const double dt_fs : {0.5, 1.0}) EXPECT_LT(std::fabs(drift(dt_fs, 20, 1)), 0.05) << dt_fs;
}

}  // namespace
