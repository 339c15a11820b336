#include "Project/Protocol_stage_frame.h"

#include "IO/User.h"
#include "Measures/Pressure_unit.h"
#include "Measures/Temperature_unit.h"
#include "Project/Intentions.h"
#include "Project/Protocol_line.h"

#include <cstdlib>

namespace QV {

Protocol_stage_frame::Protocol_stage_frame(Protocol& protocol)
    : protocol_(&protocol), intention_(new No_intention(*this)) {}

Protocol_stage_frame::~Protocol_stage_frame() = default;

void Protocol_stage_frame::set_intention(Intention* intention) {
  if (intention == nullptr) QV_FLAW("A stage can not take a null intention.");
  intention_ = Own<Intention>(intention);
}

void Protocol_stage_frame::report_unknown_key(const Text& key) {
  User::instance().status(Text("'") + key + "' - unknown key.");
}

Text Protocol_stage_frame::index_out_of_range(int index) const {
  return Text(index) + " is out of range. Options count is " + Text(option_count()) + ".";
}

void Protocol_stage_frame::temperature_pressure_option_at(int index, Text& key, Text& default_value) const {
  static const char* const keys[] = {"T", "P", "Comment"};
  static const char* const defaults[] = {"298 K", "1 atm", "No comments"};
  if (index < 0 || index >= temperature_pressure_option_count) QV_FLAW(index_out_of_range(index));
  key = keys[index];
  default_value = defaults[index];
}

Text Protocol_stage_frame::temperature_pressure_option(const Text& key, const Temperature_unit& temperature,
                                                      const Pressure_unit& pressure) const {
  if (key == "T") return temperature.text();
  if (key == "P") return pressure.text();
  if (key == "Comment") return comment_;
  return Text();
}

bool Protocol_stage_frame::set_temperature_pressure_option(const Text& key, const Text& value,
                                                           Temperature_unit& temperature, Pressure_unit& pressure) {
  if (key == "T")
    temperature.parse(value);
  else if (key == "P")
    pressure.parse(value);
  else if (key == "Comment")
    comment_ = value;
  else
    return false;
  return true;
}

void Protocol_stage_frame::read_field(Unit& quantity, const Protocol_line& words, int index, const char* field) {
  const Text word = words.word(index);
  char* end = nullptr;
  const char* text = word.c_str();
  const bool bare = word.size() > 0 && (std::strtod(text, &end), *end == '\0');
  // "1000 atm" would read the number in the display unit and leave the unit to the next field
  // or the comment: a thousand pascals, or a pressure "K" that names the wrong field.
  const Text next = words.word(index + 1);
  if (bare && next.size() > 0 && quantity.has_unit_name(next))
    throw Text("The ") + field + " '" + word + " " + next + "' has a blank between number and unit (write the unit joined to the number, as in '" +
        word + next + "').";
  // Checked first, so that the load reports the failure once, naming the line.
  if (!quantity.readable(word) || !quantity.parse(word))
    // A bare number where no unit is set: most likely a unit written apart from its number.
    throw Text("The ") + field + " '" + word + "' is not a value with a known unit" +
        (bare ? " (write the unit joined to the number, as in '10ps')." : ".");
}

void Protocol_stage_frame::require_field(const Text& word, const char* field) {
  if (word.size() == 0) throw Text("The ") + field + " is missing.";
}

}  // namespace QV
