/*
 * Drives a molecular-dynamics run. start readies the subject and the method and derives runaway
 * limits from the degrees of freedom and a reference temperature. cycle then repeats, for each
 * step, the method's step, the thermostat, the barostat, the runaway check and the step-finished
 * commands, and refreshes the views when enough wall time has passed. Every phase runs through
 * in_phase, so a failure names its phase. The subject operations the method calls turn step
 * fractions into intervals, forward them to the real subject and trace while describe is set.
 */
#include "Simulations/MD.h"

#include "IO/User.h"
#include "Interaction/Phase_profile.h"
#include "Measures/AKMA_System_of_Units.h"
#include "Measures/Physical_constants.h"
#include "Measures/Temperature_unit.h"
#include "Simulations/Barostat.h"
#include "Simulations/MD_method.h"
#include "Simulations/Run_report.h"
#include "Simulations/Thermostat.h"
#include "Util/Flaw.h"
#include "Util/Text.h"
#include "timer/Platform_timer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace QV {

namespace {

// The default time step: one femtosecond in AKMA time units.
const double one_femtosecond = 1e-15 * s_in_AKMA_time;

std::int64_t counter_now() {
  std::int64_t ticks = 0;
  platform::query_performance_counter(ticks);
  return ticks;
}

// Runs op; a failure is reported as "MD::cycle  " + phase and goes on.
template <class Op>
void in_phase(const char* phase, Op op) {
  try {
    op();
  } catch (...) {
    // The failure is reported with its phase and then rethrown unchanged, so the cycle stops
    // there.
    report_run_failure(Text("MD::cycle  ") + phase);
    throw;
  }
}

}  // namespace

MD::MD()
    : drift_sum(0),
      kick_sum(0),
      stop_requested(false),
      time_step_(one_femtosecond),
      subject_(nullptr),
      method_(nullptr),
      thermostat_(&no_thermostat()),
      barostat_(&no_barostat()) {}

MD::MD(MD_subject& subject, MD_method& method) : MD() {
  subject_ = &subject;
  // set_method also points the method back at this run through its md field.
  set_method(method);
}

// The method may already be gone: its owner deletes it independently of the run.
MD::~MD() = default;

void MD::set_method(MD_method& method) {
  method_ = &method;
  method.md = this;
}

MD_subject& MD::subject() const {
  if (!subject_) QV_FLAW("MD: no subject.");
  return *subject_;
}

MD_method& MD::method() const {
  if (!method_) QV_FLAW("MD: no method.");
  return *method_;
}

Text MD::name() const { return "MD"; }

void MD::idle() {
  for (int i = 0; i < step_finished.size(); ++i) step_finished.at(i).execute();
}

Text MD::description() const { return Text("MD: ") + method().caption(); }

int MD::steps() const { return method().steps(steps_); }

void MD::assign_velocities() {
  Temperature_unit t;
  thermostat_->temperature(t);
  subject().set_temperature(t);
}

void MD::start() {
  write_description("start  " + description());
  stop_requested = false;
  subject().start();
  method().start();
  // A subject that can not tell its degrees of freedom (an atom group's) is not checked, nor a
  // handful of atoms, which has no temperature to speak of: a strained pair set free from rest,
  // say, turns all its strain into the motion of a few degrees of freedom.
  double freedom = 0;
  watch_energy_ = true;
  try {
    freedom = subject().degrees_of_freedom();
  } catch (const Flaw&) {
    watch_energy_ = false;
  }
  // Negative limits mean not checked; they stay negative when the subject has fewer than 30
  // degrees of freedom.
  runaway_limit_ = energy_limit_ = -1;
  if (freedom < min_freedom) return;
  const double room = 300;
  const double reference = std::max({thermostat_->target(), kinetic_temperature(), room});
  runaway_limit_ = runaway_factor * reference;
  // Example: a target of 300 K and a start at 50 K give a reference of 300 K, a temperature limit
  // of 3000 K, and an energy limit of 10 × 0.5 × f × R × 300 above the start, where R is the gas
  // constant.
  energy_limit_ = runaway_factor * 0.5 * freedom * AKMA_System_of_Units::instance().gas_constant() * reference;
}

double MD::kinetic_temperature() {
  MD_subject& real = subject();
  const double freedom = real.degrees_of_freedom();
  // The negated test also catches a NaN count.
  if (!(freedom > 0)) return 0;
  // By equipartition K = f R T / 2, so T = 2 K / (f R).
  return 2 * real.K() / (freedom * AKMA_System_of_Units::instance().gas_constant());
}

void MD::start_watch() {
  if (!watch_energy_) return;
  start_energy_ = subject().H();
  // A start that is no physical state gives no ground to measure from.
  watch_energy_ = std::isfinite(start_energy_);
}

void MD::stop_runaway(int step, const Text& what) {
  const Text message = Text("The run has left physical ground: at step ") + Text(step + 1) + " " + what +
                       ". It is stopped and the atoms are put back where it started.\nA shorter step may help.";
  User::instance().fatal_error(message);
  // The message goes to User::fatal_error and is then thrown as a Text to the caller.
  throw message;
}

void MD::check_runaway(int step, bool last) {
  if (runaway_limit_ >= 0) {
    const double t = kinetic_temperature();
    if (t > runaway_limit_)
      stop_runaway(step, Text("the temperature is ") + Text(t) + " K, more than " + Text(runaway_factor) + " times " +
                             Text(runaway_limit_ / runaway_factor) + " K");
  }
  // With zero-based steps, the energy is taken at steps 9, 19, 29 and so on, and at the last step
  // whatever its index.
  if (!watch_energy_ || (!last && (step + 1) % energy_check_period != 0)) return;
  double energy = 0;
  in_phase(" in energy", [&] { energy = subject().H(); });
  if (!std::isfinite(energy)) stop_runaway(step, Text("the energy is ") + Text(energy) + " kcal/mol");
  if (energy_limit_ >= 0 && energy - start_energy_ > energy_limit_)
    stop_runaway(step, Text("the energy is ") + Text(energy) + " kcal/mol, " + Text(energy - start_energy_) +
                           " kcal/mol above its start (" + Text(start_energy_) + " kcal/mol)");
}

void MD::cycle() {
  write_description(Text("begin ") + Text(steps()) + " step cycle");
  std::int64_t frequency = 0;
  // A zero frequency would divide by zero when the refresh interval is measured.
  if (!platform::query_performance_frequency(frequency) || frequency == 0)
    throw "Does not support a high-resolution performance counter.";
  std::int64_t last_refresh = counter_now();
  const int n = steps();
  MD_subject& real = subject();
  MD_method& integrator = method();
  Phase_profile& profile = Phase_profile::instance();
  // The subject stays locked through the loop, except around each refresh.
  real.lock(true);
  // Taken under the lock just set; skipped when there are no steps.
  if (n > 0) in_phase(" in energy", [&] { start_watch(); });
  for (int step = 0; step < n && !stop_requested; ++step) {
    // Only steps 0 and 1 write trace lines through the subject operations.
    describe = step < 2;
    if (describe) {
      write_description("");
      write_description(Text(step) + " step");
      write_description("");
    }
    profile.clear_counters();
    profile.outer = profile.elapsed_seconds();
    profile.take_mark();
    ++profile.count;

    in_phase(" in step", [&] { integrator.step(); });
    in_phase(" in thermostat", [&] { thermostat_->apply(); });
    in_phase(" in barostat", [&] { barostat_->apply(); });
    // Checked after the thermostat and barostat, so the limits apply to the state the step hands
    // on.
    check_runaway(step, step + 1 == n);
    // A command added while the list runs runs too. The monitors read the atoms, not the
    // records where the run keeps the positions meanwhile.
    in_phase(" in step_finished", [&] {
      if (step_finished.size() > 0) real.store_positions();
      for (int i = 0; i < step_finished.size(); ++i) step_finished.at(i).execute();
    });
    const std::int64_t now = counter_now();
    // Ticks divided by ticks per second give seconds; past 0.08 s the subject is unlocked for
    // update(false) and then locked again.
    if (static_cast<double>(now - last_refresh) / static_cast<double>(frequency) > refresh_period) {
      in_phase(" in update", [&] {
        real.lock(false);
        real.update(false);
        real.lock(true);
      });
      // Read anew after the update, so the update's own duration does not count toward the next
      // period.
      last_refresh = counter_now();
    }
    profile.step(profile.other);
    profile.run_listeners();
  }
  // The lock is released for good before the final update(true).
  in_phase(" in update", [&] {
    real.lock(false);
    real.update(true);
  });
  write_description("end cycle");
}

void MD::put_back_after_failure() noexcept {
  // The interactions must not stay marked busy once the run is over: the next evaluation would
  // keep stale records.
  try {
    if (subject_) subject_->abandon();
  } catch (...) {
    // Swallowed after reporting, because the method is noexcept and nothing may escape it.
    report_run_failure("MD::cycle  in releasing the interactions");
  }
}

void MD::finish() {
  // The method finishes first, since the leapfrog finishes still kick, drift and compute forces on
  // the started subject.
  method().finish();
  subject().finish();
  for (int i = 0; i < finish_commands.size(); ++i) finish_commands.at(i).execute();
  // Set so the finish line is written even after a cycle of more than two steps left describe
  // false.
  describe = true;
  write_description("finish " + description());
}

void MD::zero_virial() {
  subject().zero_virial();
  write_description("zero virial");
}

double MD::degrees_of_freedom() {
  write_description("degrees of freedom ");
  return subject().degrees_of_freedom();
}

double MD::H() {
  write_description("H       ");
  return subject().H();
}

double MD::K() {
  write_description("K       ");
  return subject().K();
}

double MD::U() {
  write_description("U       ");
  return subject().U();
}

void MD::list(int hint, double R, double skin) {
  subject().list(hint, R, skin);
  if (describe) write_description(Text("list       ") + Text(hint) + " R=" + Text(R) + " skin=" + Text(skin));
}

void MD::list(int hint, double skin) {
  subject().list(hint, skin);
  if (describe) write_description(Text("list       ") + Text(hint) + " skin=" + Text(skin));
}

void MD::F(int hint, double R, double switching) {
  subject().F(hint, R, switching);
  if (describe) write_description(Text("F       ") + Text(hint) + " R=" + Text(R) + " S=" + Text(switching));
}

void MD::F(int hint) {
  subject().F(hint);
  if (describe) write_description(Text("F       ") + Text(hint));
}

void MD::clear_moment(int hint) {
  subject().clear_moment(hint);
  write_description("clear moment ");
}

void MD::kick(int substeps, double fraction, int hint) {
  const double interval = fraction * time_step_;
  // The sums add up every interval; nothing in this file resets them.
  kick_sum += interval;
  subject().kick(substeps, interval, hint);
  if (describe)
    write_description(Text("kick    ") + Text(interval) + "  \tsum = " + Text(kick_sum) + "  \tsubsteps = " +
                      Text(substeps));
}

void MD::kick(double fraction, int hint) {
  // Example: a fraction of 0.5 at the one-femtosecond default gives a kick of half a femtosecond.
  const double interval = fraction * time_step_;
  kick_sum += interval;
  subject().kick(interval, hint);
  if (describe) write_description(Text("kick    ") + Text(interval) + "  \tsum = " + Text(kick_sum));
}

void MD::drift(double fraction) {
  const double interval = fraction * time_step_;
  drift_sum += interval;
  subject().drift(interval);
  if (describe) write_description(Text("drift   ") + Text(interval) + "  \tsum = " + Text(drift_sum));
}

void MD::keep_configuration() {
  subject().keep_configuration();
  write_description("keep configuration");
}

void MD::restore_configuration() {
  subject().restore_configuration();
  write_description("restore configuration");
}

// These forward to the subject without a trace line.
void MD::update(bool final) { subject().update(final); }
bool MD::is_locked() { return subject().is_locked(); }
void MD::lock(bool on) { subject().lock(on); }
void MD::set_temperature(const Temperature_unit& temperature) { subject().set_temperature(temperature); }
void MD::store_positions() { subject().store_positions(); }

}  // namespace QV
