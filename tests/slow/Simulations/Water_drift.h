#ifndef KM_TEST_SLOW_WATER_DRIFT_H
#define KM_TEST_SLOW_WATER_DRIFT_H

#include "Simulations/Leapfrog.h"
#include "Simulations/Thermostat.h"
#include "core/Simulations/Dynamics_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace km_test {

// The slope of a least-squares line through the samples, per unit of x.
inline double slope(const std::vector<double>& x, const std::vector<double>& y) {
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

inline double Energy_drift::drift(double dt_fs, double ps, int every) {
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

}  // namespace km_test

#endif
