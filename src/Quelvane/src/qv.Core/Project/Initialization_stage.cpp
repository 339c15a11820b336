#include "Project/Initialization_stage.h"

#include "Event/Command.h"
#include "Model/Model.h"
#include "Project/Protocol.h"
#include "Project/Protocol_line.h"
#include "Simulations/Maxwell_boltzmann.h"

namespace QV {

Initialization_stage::Initialization_stage(Protocol& protocol, const Text& line) : Protocol_stage_frame(protocol) {
  const Protocol_line words(line);
  read_field(temperature_, words.word(2), "temperature");
  if (temperature_.defined) require_positive_temperature(temperature_);
  read_field(pressure_, words.word(3), "pressure");
  comment_ = words.rest_from(4);
}

void Initialization_stage::run() { set_maxwell_boltzmann_velocities(protocol().model(), temperature_); }

void Initialization_stage::add_idle_command(Command* command) { delete command; }

Text Initialization_stage::option(const Text& key) const {
  if (key == "T") return temperature_.text();
  if (key == "P") return pressure_.text();
  if (key == "Comment") return comment_;
  return Text();
}

void Initialization_stage::set_option(const Text& key, const Text& value) {
  if (key == "T")
    temperature_.parse(value);
  else if (key == "P")
    pressure_.parse(value);
  else if (key == "Comment")
    comment_ = value;
  else
    report_unknown_key(key);
}

}  // namespace QV
