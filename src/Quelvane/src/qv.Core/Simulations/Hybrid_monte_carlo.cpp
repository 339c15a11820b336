/*
 * Runs Hybrid Monte Carlo steps for the plain and the adaptive-temperature ensembles. Each step
 * draws velocities, runs trajectory_steps rRESPA steps from a kept configuration, then lets decide
 * accept the end point or restore the start. HMC judges a move by the change of total energy at
 * the thermostat's temperature. ATHMC overrides U to feed a running mean of the potential energy,
 * and P and the adapted inverse temperature are derived from that mean. move stores the start
 * quantities that accept reads (H_start, or K_start, U_start, P_start and beta_adapted), so the
 * two must run in that order.
 */
#include "Simulations/Hybrid_monte_carlo.h"

#include "IO/User.h"
#include "Measures/Temperature_unit.h"
#include "Simulations/MD.h"
#include "Simulations/MD_method_lock.h"
#include "Simulations/Run_report.h"
#include "Simulations/Thermostat.h"

#include <cmath>

namespace QV {

template <class Op>
void HMC::named(const char* what, Op op) {
  // id() is virtual, so an ATHMC failure is labelled "ATHMC::move" and so on.
  reported(id() + "::" + what, op);
}

double HMC::temperature() const {
  Temperature_unit t;
  run().thermostat().temperature(t);
  return t.value;
}

void HMC::start() {
  rRESPA_4::start();
  accepted = rejected = 0;
}

void HMC::finish() {
  MD_method::finish();
  // Every move put back: the run ends where it started, which is no sample to pass as one.
  if (accepted == 0 && rejected > 0)
    User::instance().warning(caption() + " accepted none of its " + Text(rejected) +
                             " moves: the atoms are where the run started. A shorter time step or fewer "
                             "trajectory steps may help.");
}

void HMC::step() {
  setup_velocities();
  move();
  accept();
}

void HMC::setup_velocities() {
  named("setup_velocities", [&] { run().assign_velocities(); });
}

void HMC::move() {
  named("move", [&] {
    run().keep_configuration();
    // Taken after the fresh velocities and before the trajectory, so the drawn kinetic energy is
    // part of the start.
    H_start = H();
    for (int s = 0; s < trajectory_steps; ++s) respa_step();
  });
}

void HMC::decide(double ratio) {
  const double u = random.uniform();
  // A ratio that is not a number (an end point whose weight underflows against an infinite
  // inverse temperature) says nothing in the move's favour: it is rejected.
  if (!(u <= ratio)) {
    run().restore_configuration();
    Run_lock lock(run());
    lists_and_forces();
    ++rejected;
  } else {
    ++accepted;
  }
}

void HMC::accept() {
  named("accept", [&] {
    // At 300 K, k_B T is about 0.596 kcal/mol and beta about 1.68; an end point 1 kcal/mol higher
    // gives exp(-1.68), about 0.19.
    const double beta = 1 / (k_B * temperature());
    const double dH = (H() - H_start) * beta;
    decide(std::exp(-dH));
  });
}

// ---------------------------------------------------------------------------------------------

double ATHMC::U() {
  const double u = HMC::U();
  U_sum += u;
  ++U_count;
  return u;
}

// With one sample or none, or with use_mean off, the reference taken in start stands in.
double ATHMC::mean_U() const { return use_mean && U_count > 1 ? U_sum / U_count : U_ref; }

double ATHMC::P(double u) const {
  const double d = u - mean_U();
  return 0.5 * (std::exp(-d / (k_B * T_high)) + std::exp(-d / (k_B * temperature())));
}

double ATHMC::adapted_beta(double u, double otherwise) const {
  const double d = u - mean_U();
  // Solves exp(-beta d) = P(u) for beta. Near the mean, d would divide almost by zero, so the
  // fallback is kept. Example: P = 0.5 at d = 1 gives beta = ln 2, about 0.69.
  return std::fabs(d) > tolerance ? -std::log(P(u)) / d : otherwise;
}

double ATHMC::usable_beta(double beta) const { return beta > 0 ? beta : 1 / (k_B * temperature()); }

void ATHMC::adapt_at_start_of_move() {
  K_start = MD_method::K();
  U_start = U();
  beta_adapted = adapted_beta(U_start, beta_adapted);
  P_start = P(U_start);
}

void ATHMC::start() {
  rRESPA_4::start();
  // The adaptation is measured from the model's own energy: from 0, the weight of an ordinary
  // model's energy overflows.
  U_sum = 0;
  U_count = 0;
  // HMC::U bypasses the override, so the reference is not counted. The call inside
  // adapt_at_start_of_move is counted, so the sums are cleared again after it.
  U_ref = HMC::U();
  beta_adapted = 0;
  adapt_at_start_of_move();
  U_sum = 0;
  U_count = 0;
  accepted = rejected = 0;
}

void ATHMC::setup_velocities() {
  named("setup_velocities", [&] {
    Temperature_unit t;
    t.value = 1 / (k_B * usable_beta(beta_adapted));
    run().set_temperature(t);
  });
}

void ATHMC::move() {
  named("move", [&] {
    run().keep_configuration();
    adapt_at_start_of_move();
    for (int s = 0; s < trajectory_steps; ++s) respa_step();
  });
}

void ATHMC::accept() {
  named("accept", [&] {
    const double K_end = MD_method::K();
    const double U_end = U();
    U_start = U_end;
    const double beta_start = usable_beta(beta_adapted);
    const double beta_end = usable_beta(adapted_beta(U_end, beta_adapted));
    const double P_end = P(U_end);
    const double f = degrees_of_freedom();
    // Multiplies the kinetic Boltzmann weights at each end's beta, the configuration weights P,
    // and the ratio of the velocity distributions' normalisers, which scale as beta to the power
    // f/2.
    const double ratio = std::exp(-beta_end * K_end) * P_end / (std::exp(-beta_start * K_start) * P_start) *
                         std::pow(beta_end / beta_start, f / 2);
    decide(ratio);
  });
}

}  // namespace QV
