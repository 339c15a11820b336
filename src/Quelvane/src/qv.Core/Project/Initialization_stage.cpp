#include "Project/Initialization_stage.h"

#include "Event/Command.h"
#include "Project/Protocol_line.h"

namespace QV {

Initialization_stage::Initialization_stage(Protocol& protocol, const Text& line) : Protocol_stage_frame(protocol) {
  const Protocol_line words(line);
  temperature_.parse(words.word(2));
  pressure_.parse(words.word(3));
  comment_ = words.rest_from(4);
}

// The velocity generator comes with the simulator; until then the stage says so instead of
// leaving the model's velocities as they were without a word.
void Initialization_stage::run() { QV_FLAW("Maxwell-Boltzmann velocities are not available yet."); }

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

void Initialization_stage::option_at(int index, Text& key, Text& default_value) const {
  static const char* const keys[] = {"T", "P", "Comment"};
  static const char* const defaults[] = {"298 K", "1 atm", "No comments"};
  if (index < 0 || index >= option_count()) QV_FLAW(index_out_of_range(index));
  key = keys[index];
  default_value = defaults[index];
}

}  // namespace QV
