// The energy drift of velocity Verlet on the slow tests' cube of 27 flexible waters over one
// nanosecond, at 1 and 0.5 fs: the figure to hold against the usual gate of 1e-4 kT/ns per
// degree of freedom and against OpenMM's on its box (bench/openmm_water_drift.py). Minutes of
// running; it prints the figures and checks nothing. Run: build/bench/km_energy_drift
#include "slow/Simulations/Water_drift.h"

#include <gtest/gtest.h>

namespace {

using km_test::Energy_drift;

TEST_F(Energy_drift, of_velocity_verlet_over_one_nanosecond) {
  for (const double dt_fs : {1.0, 0.5}) drift(dt_fs, 1000, 100);
}

}  // namespace
