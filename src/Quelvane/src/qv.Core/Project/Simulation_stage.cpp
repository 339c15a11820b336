/*
 * Reads a protocol line into a simulator, a length, a temperature, a pressure and a comment,
 * throwing a Text that names the field when any of them is refused. Set-up reads these values back
 * as option texts and hands them to the simulator before preparing it over the protocol's model,
 * so whatever set_option stores is what the next run uses. Run is always set-up followed by start,
 * and every simulator call first checks that a simulator exists, except those made through
 * simulator(), which fails without one.
 */
#include "Project/Simulation_stage.h"

#include "Event/Command.h"
#include "Factory/Prototype_repository.h"
#include "IO/File_words.h"
#include "IO/User.h"
#include "Measures/Physical_constants.h"
#include "Project/Project.h"
#include "Project/Protocol.h"
#include "Project/Protocol_line.h"
#include "Simulations/Simulator.h"
#include "Util/Flaw.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <typeinfo>

namespace QV {

namespace {

// Pascals in one kcal/(mol A^3).
constexpr double pascal_per_akma_pressure = kcal_in_J / (6.02213665167516e23 * 1e-30);

// The text is one finite number, blanks around it aside; "0.001x" is none.
bool number_in(const Text& text, double& x) {
  // The result goes to a local first, so on failure x keeps its old value; set_option relies on
  // this to keep the previous step length.
  double value = 0;
  if (!whole_number(trimmed(text.c_str()), value)) return false;
  x = value;
  return true;
}

}  // namespace

// Words 2 to 5 hold method, length, temperature and pressure; everything from word 6 on is the
// comment.
Simulation_stage::Simulation_stage(Protocol& protocol, const Text& line) : Protocol_stage_frame(protocol) {
  const Protocol_line words(line);
  require_field(words.word(2), "simulation method");
  simulator_ = Own<Simulator>(create_simulator(words.word(2)));
  // The length decides the run; a missing or bare number has no unit to be read in.
  if (words.word(3).size() == 0 || words.word(3) == "-") throw Text("The length is missing.");
  read_field(length_, words, 3, length_field);
  run_steps(length_);
  // A line that ends early has its values shifted or lost: "-" leaves a value open.
  require_field(words.word(4), "temperature");
  read_field(temperature_, words, 4, temperature_field);
  // Only a defined temperature is checked against being positive.
  if (temperature_.defined) require_positive_temperature(temperature_);
  require_field(words.word(5), "pressure");
  read_field(pressure_, words, 5, pressure_field);
  comment_ = words.rest_from(6);
  simulator_().choose_thermostats(comment_);
}

Simulation_stage::~Simulation_stage() = default;

Simulator& Simulation_stage::simulator() const {
  if (!simulator_.is_valid()) QV_FLAW("No simulator.");
  return simulator_();
}

// This class overrides start, so the frame's start, which calls run, is never reached from here
// and cannot loop.
void Simulation_stage::run() {
  set_up();
  start();
}

void Simulation_stage::stop() {
  if (has_simulator()) simulator_().stop();
}

void Simulation_stage::set_up() {
  if (!has_simulator()) return;
  Simulator& s = simulator_();
  s.set_model(protocol().model());
  if (s.has_duration()) {
    Duration_unit d;
    // A step text that is not a number leaves d with the default step of a fresh Duration_unit.
    d.parse(option("Length"));
    number_in(option("Step length"), d.time_step);
    s.set_duration(d);
  }
  if (s.has_temperature()) {
    Temperature_unit t;
    t.parse(option("T"));
    s.note_temperature(t);
    s.set_temperature(t);
    if (s.has_thermostat()) s.set_thermostat_on(true);
  }
  if (s.has_barostat()) {
    Pressure_unit p;
    p.parse(option("P"));
    // Dividing by pascals per kcal/(mol A^3) converts a pascal value to the barostat's unit.
    s.set_pressure(p.value / pascal_per_akma_pressure);
    s.set_barostat_on(true);
  }
  // Prepare comes last, after model, duration, temperature and pressure are all set.
  s.prepare();
}

void Simulation_stage::start() {
  if (has_simulator()) simulator_().run();
}

void Simulation_stage::add_idle_command(Command* command) {
  if (has_simulator())
    simulator_().add_step_finished(command);
  else
    delete command;
}

// These three fail with "No simulator." when the stage has none.
const Monitor* Simulation_stage::monitor(int i) const { return &simulator().monitor(i); }
Monitor* Simulation_stage::monitor(int i) { return &simulator().monitor(i); }
int Simulation_stage::monitor_count() const { return simulator().monitor_count(); }

// Without a project (engine-only programs) there is no model to switch to.
void Simulation_stage::model_changed() {
  if (!has_simulator() || Prototype_repository::instance().find(typeid(Project*)).is_empty()) return;
  // With no model in the project, the simulator keeps the model it had.
  if (Project::instance().model_count() > 0) simulator_().set_model(protocol().model());
}

// A key other than these and T, P or Comment gives an empty text.
Text Simulation_stage::option(const Text& key) const {
  if (key == "Method") return simulator().name();
  if (key == "Length") return length_.text();
  if (key == "Step length") return Text(length_.time_step);
  return temperature_pressure_option(key, temperature_, pressure_);
}

void Simulation_stage::set_option(const Text& key, const Text& value) {
  if (key == "Method")
    simulator_ = Own<Simulator>(create_simulator(value));
  else if (key == "Length")
    length_.parse(value);
  else if (key == "Step length") {
    // A refused value is reported and the old step stays, because number_in writes nothing on
    // failure.
    if (!number_in(value, length_.time_step))
      User::instance().error(Text("The step length '") + value + "' is not one number; it stays " +
                             Text(length_.time_step) + ".");
  }
  else if (!set_temperature_pressure_option(key, value, temperature_, pressure_))
    report_unknown_key(key);
}

}  // namespace QV
