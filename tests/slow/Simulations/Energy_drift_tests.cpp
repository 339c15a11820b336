#include "Simulations/Leapfrog.h"
#include "Simulations/Thermostat.h"
#include "core/Simulations/Dynamics_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The slope of a least-squares line through the samples, per unit of x.
double slope(const std::vector<double>& x, const std::vector<double>& y) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  const double n = static_cast<double>(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    sx += x[i];
    sy += y[i];
    sxx += x[i] * x[i];
    sxy += x[i] * y[i];
  }
  return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// A cube of 27 flexible waters brought to 300 K by an isokinetic thermostat, then run at constant
// energy; answers the drift, the slope of the total energy over time in kT per ns per degree of
// freedom, and prints it with the largest departure. The energy is sampled every `every` steps.
class Energy_drift : public km_test::Dynamics_run_fixture {
 protected:
  double drift(double dt_fs, double ps, int every);
};

double Energy_drift::drift(double dt_fs, double ps, int every) {
    std::unique_ptr<QV::Model> m = dynamic_model("Smooth");
    add_water_cube(*m, 3);
    {
      QV::Temperature_unit t;
      t.value = 300;
      QV::Model_as_md_subject subject(*m);
      subject.set_temperature(t);
      QV::Velocity_verlet method;
      QV::MD md(subject, method);
      QV::Isokinetic_termostat thermostat(*m, md);
      thermostat.T0 = 300;
      md.set_thermostat(thermostat);
      md.set_time_step(md.time_step() * dt_fs);
      md.set_requested_steps(static_cast<int>(2000 / dt_fs));
      md.execute();
    }
    const int steps = static_cast<int>(ps * 1000 / dt_fs);
    std::vector<double> h;
    const double worst = energy_error(*m, state(*m), "Velocity_verlet", dt_fs, steps, &h, every);
    std::vector<double> time_ns;
    for (std::size_t i = 0; i < h.size(); ++i) time_ns.push_back((i + 1) * every * dt_fs * 1e-6);
    const double kT = 0.001987191 * 300, dof = 3.0 * m->atom_count();
    const double d = slope(time_ns, h) / kT / dof;
    std::printf("27 waters, dt %.1f fs, %g ps: largest |dH| %.3e kcal/mol, drift %.3e kT/ns/dof\n", dt_fs, ps, worst, d);
    return d;
}

// Over 20 ps the slope is still dominated by the fluctuation of the energy (a few hundredths of
// a kcal/mol over a hundredth of a ns): the bound only catches a systematic leak.
TEST_F(Energy_drift, of_velocity_verlet_on_a_water_cube_stays_within_the_fluctuation_over_20_ps) {
  for (const double dt_fs : {0.5, 1.0}) EXPECT_LT(std::fabs(drift(dt_fs, 20, 1)), 0.05) << dt_fs;
}

// The measurement against the usual gate of 1e-4 kT/ns per degree of freedom needs a
// nanosecond (minutes): run with --gtest_also_run_disabled_tests.
TEST_F(Energy_drift, DISABLED_of_velocity_verlet_over_one_nanosecond) {
  for (const double dt_fs : {1.0, 0.5}) drift(dt_fs, 1000, 100);
}

}  // namespace
