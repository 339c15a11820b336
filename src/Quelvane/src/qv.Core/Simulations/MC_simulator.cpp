#include "Simulations/MC_simulator.h"

#include "Event/Command.h"
#include "Measures/Temperature_unit.h"
#include "Util/Flaw.h"
#include "Util/Text.h"

namespace QV {

namespace {

[[noreturn]] void fix_me() { QV_FLAW("Fix me"); }

}  // namespace

MC_simulator::MC_simulator() : Simulator_frame(nullptr) {}

MC_simulator& MC_simulator::prototype() {
  static MC_simulator prototype;
  return prototype;
}

Simulator* MC_simulator::clone() const {
  MC_simulator* made = new MC_simulator;
  made->length.set_display_unit("steps");
  made->length.value = 10000 * made->length.time_step;
  return made;
}

bool MC_simulator::is_running() const { fix_me(); }
void MC_simulator::stop() { fix_me(); }
void MC_simulator::prepare() { fix_me(); }
Text MC_simulator::name() const { return "MC"; }
void MC_simulator::set_duration(const Duration_unit&) { fix_me(); }

// Truncated, but a quotient a rounding error below a whole number counts as that number: a length
// set as n steps gives n back.
int MC_simulator::steps() const {
  if (!(length.time_step > 0)) return 0;
  const double n = length.value / length.time_step;
  return static_cast<int>(n + 1e-9 * (n > 1 ? n : 1));
}

void MC_simulator::set_steps(int n) { length.value = n * length.time_step; }
void MC_simulator::note_temperature(const Temperature_unit&) { fix_me(); }
Temperature_unit MC_simulator::temperature() const { fix_me(); }
void MC_simulator::set_temperature(const Temperature_unit&) { fix_me(); }
double MC_simulator::pressure() const { fix_me(); }
void MC_simulator::set_pressure(double) { fix_me(); }
void MC_simulator::set_thermostat_on(bool) { fix_me(); }
void MC_simulator::set_barostat_on(bool) { fix_me(); }
void MC_simulator::add_monitor(const Text&) { fix_me(); }

// The simulator does not take the command: it is deleted, so that it is not lost.
void MC_simulator::add_step_finished(Command* command) {
  delete command;
  fix_me();
}

void MC_simulator::add_finish(Command* command) {
  delete command;
  fix_me();
}

void MC_simulator::remove_step_finished(Command*) { fix_me(); }
void MC_simulator::remove_finish(Command*) { fix_me(); }
void MC_simulator::simulate() { fix_me(); }

}  // namespace QV
