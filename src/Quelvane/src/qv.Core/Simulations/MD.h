#ifndef QV_SIMULATIONS_MD_H
#define QV_SIMULATIONS_MD_H

#include "Collections/Array_of.h"
#include "Simulations/MD_subject.h"
#include "Simulations/Simulation.h"

namespace QV {

class Barostat;
class MD_method;
class Thermostat;

// A molecular-dynamics run: drives its method over its subject, applies the thermostat and the
// barostat after every step, runs the step-finished commands (the monitors among them), which
// find the step's positions in the atoms, and keeps the views up to date, at most every 0.08 s.
// The subject, the method, the thermostat and the barostat are referred to, not owned; the two
// command lists are owned.
//
// The MD is itself the subject the method sees: each subject operation turns the method's
// fractions of a step into time intervals, forwards to the real subject and, while the run is
// describing its first two steps, writes one trace line.
class MD : public Simulation, public MD_subject {
 public:
  // Seconds between two refreshes of the views during a run.
  static constexpr double refresh_period = 0.08;

  MD();
  // Attaches the method to this run.
  MD(MD_subject& subject, MD_method& method);
  ~MD() override;

  bool invariant() const override { return true; }

  Text name() const override;
  void stop() override { stop_requested = true; }
  // Runs the step-finished commands once.
  void idle() override;
  Text description() const override;
  // Serves both faces: the run's start and the subject's.
  void start() override;
  void cycle() override;
  int steps() const override;
  void finish() override;

  double time_step() const { return time_step_; }
  void set_time_step(double dt) { time_step_ = dt; }
  void set_method(MD_method& method);
  void set_subject(MD_subject& subject) { subject_ = &subject; }
  bool has_subject() const { return subject_ != nullptr; }
  bool has_method() const { return method_ != nullptr; }
  MD_subject& subject() const;
  MD_method& method() const;
  Thermostat& thermostat() const { return *thermostat_; }
  Barostat& barostat() const { return *barostat_; }
  // Not owned; the process-wide do-nothing ones at construction.
  void set_thermostat(Thermostat& thermostat) { thermostat_ = &thermostat; }
  void set_barostat(Barostat& barostat) { barostat_ = &barostat; }
  // Velocities at the thermostat's target temperature.
  void assign_velocities();

  // The traced subject face (intervals are fractions of the time step).
  void zero_virial() override;
  double degrees_of_freedom() override;
  double H() override;
  double K() override;
  double U() override;
  void list(int hint, double R, double skin) override;
  void list(int hint, double skin) override;
  void F(int hint, double R, double switching) override;
  void F(int hint) override;
  void clear_moment(int hint) override;
  void kick(int substeps, double fraction, int hint) override;
  void kick(double fraction, int hint) override;
  void drift(double fraction) override;
  void keep_configuration() override;
  void restore_configuration() override;
  void update(bool final) override;
  bool is_locked() override;
  void lock(bool on) override;
  void set_temperature(const Temperature_unit& temperature) override;
  void store_positions() override;

  double drift_sum;
  double kick_sum;
  Array_of_own<Command> step_finished;
  Array_of_own<Command> finish_commands;
  bool stop_requested;

 protected:
  // Releases the busy mark the cycle took and puts the subject back as it was at the start.
  void put_back_after_failure() noexcept override;

 private:
  // The subject's kinetic temperature (K); 0 without degrees of freedom.
  double kinetic_temperature();
  // The energy at the cycle's start, under the busy mark, from which check_runaway measures.
  void start_watch();
  // Fails, once reported, when the temperature has passed the run's limit, or, at every
  // energy_check_period-th step and the last, when the total energy is not finite or has grown
  // past its limit.
  void check_runaway(int step, bool last);
  [[noreturn]] void stop_runaway(int step, const Text& what);

  // A run whose temperature passes this many times its reference (the larger of the target,
  // the temperature at the start and room temperature), or whose total energy rises above its
  // start by more than this many times the kinetic energy at that reference, has left physical
  // ground: the force cap keeps such a run finite, but nothing it gives means anything. A
  // thermostat that holds the temperature (the isokinetic one) hides a blow-up from the first
  // test, never from the second.
  static constexpr double runaway_factor = 10;
  static constexpr double min_freedom = 30;  // ten atoms
  // An energy costs about one pass over the pairs: taken every so many steps, and after the last.
  static constexpr int energy_check_period = 10;
  double runaway_limit_ = -1;  // K; negative: not checked
  bool watch_energy_ = false;
  double start_energy_ = 0;        // kcal/mol
  double energy_limit_ = -1;       // kcal/mol above the start; negative: only finiteness checked

  double time_step_;
  MD_subject* subject_;
  MD_method* method_;
  Thermostat* thermostat_;
  Barostat* barostat_;
};

}  // namespace QV

#endif
