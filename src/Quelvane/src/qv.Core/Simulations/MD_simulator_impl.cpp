/*
 * Builds and drives one molecular-dynamics run for a model. The constructor assembles the
 * integrator, the run, the thermostat, the barostat and a default set of monitors, and the setters
 * pass units and switches on to those parts. Each monitor goes through watch, which hands it to
 * the run's step-finished list and keeps a reference in monitors_. add_monitor,
 * announce_trajectories and remove_step_finished find monitors through those references. A run
 * needs prepare first, which makes the subject from the watched model's kit; simulate then resets
 * the monitors, logs trajectory sizes and executes the run.
 */
#include "Simulations/MD_simulator_impl.h"

#include "IO/User.h"
#include "Measures/Duration_unit.h"
#include "Measures/Monitor/Collect_density.h"
#include "Measures/Monitor/Collect_energy.h"
#include "Measures/Monitor/Collect_intermolecular_energy.h"
#include "Measures/Monitor/Collect_molecular_mass_center_temperature.h"
#include "Measures/Monitor/Collect_phase_trajectory.h"
#include "Measures/Monitor/Collect_potential.h"
#include "Measures/Monitor/Collect_temperature.h"
#include "Measures/Monitor/Monitor_registry.h"
#include "Measures/Temperature_unit.h"
#include "Model/Model_kit.h"
#include "Model/Model_proxy.h"
#include "Model/No_model.h"
#include "Simulations/Barostat.h"
#include "Simulations/MD.h"
#include "Simulations/MD_method.h"
#include "Simulations/Model_as_md_subject.h"
#include "Simulations/Save_result.h"
#include "Simulations/Thermostat.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <cmath>
#include <sstream>
#include <string>

namespace QV {

namespace {

// ps per AKMA time unit, both ways.
constexpr double ps_per_akma = 0.04888;

}  // namespace

MD_simulator_impl::MD_simulator_impl() : MD_simulator(nullptr) {}

// The thermostat is made before set_temperature, because set_temperature goes through thermostat_.
// The default 1000 ps of 0.005 ps steps gives a step of 0.005 / 0.04888 ≈ 0.1023 AKMA time units.
MD_simulator_impl::MD_simulator_impl(Model& model) : MD_simulator(&model) {
  method_ = Own<MD_method>(create_md_method("rRESPA_4"));
  run_ = Own<MD>(new MD);
  run_().set_method(method_());
  Duration_unit d;
  d.value = 1000;
  d.time_step = 0.005;
  set_duration(d);
  set_thermostat("Berendsen");
  set_temperature(Temperature_unit());
  barostat_ = Own<Barostat>(new_barostat("Berendsen", proxy_(), run_()));
  barostat_().on = false;
  run_().set_barostat(barostat_());
  // The monitors and the frame watch the proxy, so that they follow the simulated model: a clone
  // starts on the null model and is pointed at its model afterwards.
  Model& watched = proxy_();
  watch(new Collect_temperature(watched, "Simulator"));
  watch(new Collect_molecular_mass_center_temperature(watched, "Simulator"));
  watch(new Collect_density(watched, "Simulator"));
  // The pressure needs the force field; the chemistry library registers its monitor.
  try {
    watch(create_monitor(watched, "Collect_pressure", "Simulator"));
  } catch (const Flaw&) {
  }
  watch(new Collect_potential(watched, "Simulator"));
  watch(new Collect_intermolecular_energy(watched, "Simulator"));
  watch(new Collect_energy(watched, "Simulator"));
  watch(new Collect_phase_trajectory(watched, Program_folders::report() + "Phase_trajectory.xmol", 6, "Simulator"));
  run_().finish_commands.adopt(new Save_result(watched));
}

// The run goes first: its commands watch the model, and it refers to the other parts.
MD_simulator_impl::~MD_simulator_impl() {
  run_.reset();
  barostat_.reset();
  thermostat_.reset();
  subject_.reset();
  method_.reset();
}

// Built with no model, so it has no run, method or parts; it is only cloned.
MD_simulator_impl& MD_simulator_impl::prototype() {
  static MD_simulator_impl prototype;
  return prototype;
}

// The clone gets every default on the null model, and the caller points it at its model
// afterwards.
Simulator* MD_simulator_impl::clone() const { return new MD_simulator_impl(No_model::instance()); }

void MD_simulator_impl::watch(Monitor* monitor) {
  run_().step_finished.adopt(monitor);
  monitors_.append(monitor);
}

// The prototype has no run, hence the validity check before asking.
bool MD_simulator_impl::is_running() const { return run_.is_valid() && run_().is_running(); }
void MD_simulator_impl::stop() { run_().stop(); }

void MD_simulator_impl::prepare() {
  // Each prepare makes a new subject from the watched model's current target. The previous subject
  // goes when subject_ is reassigned.
  MD_subject* made = proxy_().target().kit().new_md_subject();
  subject_ = Own<MD_subject>(made);
  run_().set_subject(*made);
}

// Only Berendsen, Andersen and Isokinetic are acted on, and other words are skipped. Each accepted
// word replaces the thermostat, so for "Andersen Berendsen" the Berendsen one stays.
void MD_simulator_impl::choose_thermostats(const Text& names) {
  std::istringstream words(names.c_str());
  for (std::string word; words >> word;)
    if (word == "Berendsen" || word == "Andersen" || word == "Isokinetic") set_thermostat(word.c_str());
}

Text MD_simulator_impl::name() const { return "MD"; }

Duration_unit MD_simulator_impl::duration() const {
  Duration_unit d;
  const int n = steps();
  // Example: 200000 steps of 0.1023 AKMA time units give 200000 × 0.1023 × 0.04888 ≈ 1000 ps, and
  // a step of 1000 / 200000 = 0.005 ps.
  d.value = n * run_().time_step() * ps_per_akma;
  // No steps have no step length.
  d.time_step = n > 0 ? d.value / n : 0;
  return d;
}

void MD_simulator_impl::set_duration(const Duration_unit& d) {
  // The time step comes from the ratio of the two lengths: n = 1000 / 0.005 = 200000, so the step
  // is 1000 / 0.04888 / 200000 ≈ 0.1023 AKMA time units. The requested step count comes from
  // run_steps, not from n.
  const int steps = run_steps(d);
  const double n = d.value / d.time_step;
  run_().set_time_step(d.value / ps_per_akma / n);
  run_().set_requested_steps(steps);
}

int MD_simulator_impl::steps() const { return run_().requested_steps(); }
void MD_simulator_impl::set_steps(int n) { run_().set_requested_steps(n); }

Temperature_unit MD_simulator_impl::temperature() const {
  Temperature_unit t;
  thermostat_().temperature(t);
  return t;
}

void MD_simulator_impl::set_temperature(const Temperature_unit& t) { thermostat_().set_temperature(t); }
double MD_simulator_impl::pressure() const { return barostat_().pressure(); }
void MD_simulator_impl::set_pressure(double p) { barostat_().set_pressure(p); }
bool MD_simulator_impl::thermostat_on() const { return run_().thermostat().on; }
bool MD_simulator_impl::barostat_on() const { return run_().barostat().on; }
void MD_simulator_impl::set_thermostat_on(bool on) { run_().thermostat().on = on; }
void MD_simulator_impl::set_barostat_on(bool on) { run_().barostat().on = on; }

void MD_simulator_impl::add_monitor(const Text& class_name) {
  // A second monitor of a class would write the same table twice over: the one there serves.
  for (int i = 0; i < monitors_.size(); ++i)
    if (monitors_.at(i).class_name() == class_name) {
      User::instance().info(Text("The run already has the ") + monitors_.at(i).quantity() +
                            " monitor: it is kept, and no second one is added.");
      return;
    }
  watch(create_monitor(proxy_(), class_name, "Simulator"));
}

void MD_simulator_impl::add_step_finished(Command* command) { run_().step_finished.adopt(command); }
void MD_simulator_impl::add_finish(Command* command) { run_().finish_commands.adopt(command); }

void MD_simulator_impl::remove_step_finished(Command* command) {
  const int i = run_().step_finished.index_of(command);
  // The lookup comes first, so an unknown command fails before monitors_ is touched.
  if (i < 0) QV_FLAW("No such reference.");
  // A monitor that is deleted is no longer referred to.
  if (Monitor* monitor = dynamic_cast<Monitor*>(command)) {
    // The reference is dropped before the run's list removes the command, so monitors_ keeps
    // nothing the run has let go.
    const int watched = monitors_.index_of(monitor);
    if (watched >= 0) monitors_.remove_at(watched);
  }
  run_().step_finished.remove(command);
}

void MD_simulator_impl::remove_finish(Command* command) { run_().finish_commands.remove(command); }

void MD_simulator_impl::simulate() {
  // Resetting first zeroes the counters and starts the tables afresh, so every run's statistics
  // cover that run only.
  reset_monitors();
  announce_trajectories();
  run_().execute();
}

// A trajectory grows by some 70 bytes per atom and frame: the log says where it goes and how
// large it will be before the run starts.
void MD_simulator_impl::announce_trajectories() const {
  const int steps = run_().steps();
  for (int i = 0; i < monitors_.size(); ++i) {
    const Collect_phase_trajectory* trajectory = dynamic_cast<const Collect_phase_trajectory*>(&monitors_.at(i));
    if (!trajectory || trajectory->frames_for(steps) == 0) continue;
    const double megabytes = trajectory->bytes_for(steps) / 1e6;
    // Sizes below 10 MB are rounded up to tenths and larger ones to whole megabytes: 3.42 gives
    // 3.5, and 12.3 gives 13.
    log_record(Text("Trajectory: ") + trajectory->file_name() + ", " + Text(trajectory->frames_for(steps)) +
               " frames, about " + Text(megabytes < 10 ? std::ceil(megabytes * 10) / 10 : std::ceil(megabytes)) +
               " MB.\n");
  }
}

void MD_simulator_impl::idle() { run_().idle(); }
MD_method& MD_simulator_impl::method() const { return method_(); }
Text MD_simulator_impl::method_name() const { return method_().short_name(); }

void MD_simulator_impl::set_method(const Text& id) {
  // create_md_method fails on an unknown id before method_ is assigned, so the old method and the
  // run's reference to it stay as they were.
  Own<MD_method> made(create_md_method(id));
  method_ = made;
  run_().set_method(method_());
}

void MD_simulator_impl::set_thermostat(const Text& name) {
  // The current thermostat leaves thermostat_ and goes to replace_thermostat, and the thermostat
  // it returns is owned here. On the first call, from the constructor, there is none yet, so null
  // is passed.
  Thermostat* current = thermostat_.is_valid() ? thermostat_.release() : nullptr;
  thermostat_ = Own<Thermostat>(replace_thermostat(current, name, proxy_(), run_()));
}

}  // namespace QV
