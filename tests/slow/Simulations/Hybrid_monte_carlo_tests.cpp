#include "Measures/Temperature_unit.h"
#include "Simulations/Hybrid_monte_carlo.h"
#include "Simulations/MD.h"
#include "Simulations/MD_subject.h"
#include "Simulations/Thermostat.h"
#include "support/User_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// A thermostat that only holds a target temperature.
class Target : public QV::No_thermostat {
 public:
  explicit Target(double T) {
    T0 = T;
    on = false;
  }
};

// A particle of unit mass in the well U = k x^2 / 2, with all its force at the fastest level.
class Harmonic_well : public QV::MD_subject {
 public:
  explicit Harmonic_well(double k_) : k(k_), normal(0, 1) {}
  void start() override {}
  void finish() override {}
  void zero_virial() override {}
  double degrees_of_freedom() override { return 1; }
  double H() override { return K() + U(); }
  double K() override { return 0.5 * v * v; }
  double U() override { return 0.5 * k * x * x; }
  void list(int, double, double) override {}
  void list(int, double) override {}
  void F(int hint, double, double) override { F(hint); }
  void F(int hint) override { force[hint] = hint == 0 ? -k * x : 0; }
  void clear_moment(int) override {}
  void kick(int, double interval, int hint) override { kick(interval, hint); }
  void kick(double interval, int hint) override { v += interval * force[hint]; }
  void drift(double interval) override { x += interval * v; }
  void keep_configuration() override { kept = x; }
  void restore_configuration() override { x = kept; }
  void update(bool) override {}
  bool is_locked() override { return locked; }
  void lock(bool on) override { locked = on; }
  void set_temperature(const QV::Temperature_unit& t) override {
    v = std::sqrt(QV::HMC::k_B * t.value) * normal(random);
  }

  double k;
  double x = 0, v = 0, kept = 0;
  double force[6] = {};
  bool locked = false;
  std::mt19937 random{1234};
  std::normal_distribution<double> normal;
};

class Hybrid_monte_carlo : public km_test::User_tree {};

// Sampled positions are Gaussian with variance kT/k and the mean potential energy is kT/2 for one
// degree of freedom. The time step is made large so that some moves are rejected.
TEST_F(Hybrid_monte_carlo, samples_the_canonical_distribution_of_a_harmonic_well) {
  const double k = 4, T = 300, kT = QV::HMC::k_B * T;
  Harmonic_well well(k);
  well.x = 3;  // far from equilibrium: the chain must forget it
  QV::HMC method;
  method.trajectory_steps = 3;
  Target target(T);
  QV::MD md(well, method);
  md.set_thermostat(target);
  md.set_time_step(2.2);
  md.start();
  for (int s = 0; s < 200; ++s) method.step();
  const int n = 12000;
  double sum = 0, sum2 = 0, sum4 = 0, usum = 0;
  for (int s = 0; s < n; ++s) {
    method.step();
    sum += well.x;
    sum2 += well.x * well.x;
    sum4 += std::pow(well.x, 4);
    usum += well.U();
  }
  md.finish();
  const double variance = sum2 / n - std::pow(sum / n, 2);
  // Gaussian: the fourth moment is 3 sigma^4; the error of the variance is about sqrt(2/n).
  EXPECT_NEAR(variance / (kT / k), 1.0, 0.06);
  EXPECT_NEAR((sum4 / n) / (3 * std::pow(kT / k, 2)), 1.0, 0.15);
  EXPECT_NEAR(sum / n, 0.0, 5 * std::sqrt(kT / k / n) * 3);
  EXPECT_NEAR((usum / n) / (0.5 * kT), 1.0, 0.06);
  EXPECT_GT(method.rejected, 0);
  EXPECT_GT(method.accepted, method.rejected);
}

}  // namespace
