#ifndef QV_SIMULATIONS_HYBRID_MONTE_CARLO_H
#define QV_SIMULATIONS_HYBRID_MONTE_CARLO_H

#include "Simulations/Mersenne_twister.h"
#include "Simulations/Multiple_time_step.h"

namespace QV {

// Hybrid Monte Carlo: each step draws fresh velocities, runs a short rRESPA trajectory and accepts
// its end point by the Metropolis test on the total energy, or goes back to where it started.
class HMC : public rRESPA_4 {
 public:
  // The seed of every new method, so that runs repeat.
  static constexpr std::uint32_t seed = 654784;
  // Boltzmann's constant in kcal/(mol K).
  static constexpr double k_B = 0.001987191;

  HMC() : random(seed) {}
  MD_method* clone() const override { return new HMC; }
  Text id() const override { return "HMC"; }
  Text caption() const override { return "Hybrid Monte Carlo"; }
  Text short_name() const override { return "HMC"; }
  void start() override;
  void step() override;
  // Warns when the run accepted none of its moves.
  void finish() override;

  virtual void setup_velocities();
  virtual void move();
  virtual void accept();

  Mersenne_twister random;
  int trajectory_steps = 100;
  double H_start = 0;
  int accepted = 0;
  int rejected = 0;

 protected:
  // The thermostat's target temperature in K.
  double temperature() const;
  // The Metropolis decision on the ratio of the end and start weights; a rejection restores the
  // start and rebuilds the lists and forces there, so the next trajectory does not start from the
  // forces of the rejected end point.
  void decide(double ratio);
  // Runs op; a failure is reported under the method's name and `what`, then passed on.
  template <class Op>
  void named(const char* what, Op op);
};

// Hybrid Monte Carlo in an adaptive-temperature ensemble: the weight of a configuration mixes
// the target temperature with T_high, and the velocities are drawn at an inverse temperature
// adapted to the potential energy.
class ATHMC : public HMC {
 public:
  // The engine's double tolerance.
  static constexpr double tolerance = 1.1102230246251565e-15;

  MD_method* clone() const override { return new ATHMC; }
  Text id() const override { return "ATHMC"; }
  Text caption() const override { return "Adaptive Temperature Hybrid Monte Carlo"; }
  Text short_name() const override { return "ATHMC"; }
  void start() override;
  // The run's potential energy, also added to the running mean.
  double U() override;
  void setup_velocities() override;
  void move() override;
  void accept() override;

  double K_start = 0;
  double U_start = 0;
  double beta_adapted = 0;
  double P_start = 0;
  double T_high = 400;  // K
  double U_ref = 0;
  int U_count = 0;
  double U_sum = 0;
  unsigned char use_mean = 1;

  double mean_U() const;
  double P(double U) const;
  // The adapted inverse temperature at U, or `otherwise` when U is at the mean.
  double adapted_beta(double U, double otherwise) const;
  // An adapted beta of 0 or less has no temperature: the thermostat's 1/(k_B T) stands for it.
  double usable_beta(double beta) const;

 private:
  void adapt_at_start_of_move();
};

}  // namespace QV

#endif
