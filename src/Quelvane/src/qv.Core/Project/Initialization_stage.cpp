/*
 * Reads an initial-conditions protocol line into a temperature, a pressure and a comment; running
 * the stage draws velocities for the protocol's model at that temperature. Options read and write
 * the same two fields through the shared temperature-pressure helpers.
 */
#include "Project/Initialization_stage.h"

#include "Event/Command.h"
#include "Model/Model.h"
#include "Project/Protocol.h"
#include "Project/Protocol_line.h"
#include "Simulations/Maxwell_boltzmann.h"

namespace QV {

Initialization_stage::Initialization_stage(Protocol& protocol, const Text& line) : Protocol_stage_frame(protocol) {
  const Protocol_line words(line);
  read_field(temperature_, words, 2, temperature_field);
  // The positivity check runs only when the temperature field was given, so a line without one is
  // accepted here.
  if (temperature_.defined) require_positive_temperature(temperature_);
  read_field(pressure_, words, 3, pressure_field);
  comment_ = words.rest_from(4);
}

void Initialization_stage::run() { set_maxwell_boltzmann_velocities(protocol().model(), temperature_); }

void Initialization_stage::add_idle_command(Command* command) { delete command; }

Text Initialization_stage::option(const Text& key) const {
  return temperature_pressure_option(key, temperature_, pressure_);
}

void Initialization_stage::set_option(const Text& key, const Text& value) {
  // A key that neither the temperature nor the pressure helper recognises is reported as unknown.
  if (!set_temperature_pressure_option(key, value, temperature_, pressure_)) report_unknown_key(key);
}

}  // namespace QV
