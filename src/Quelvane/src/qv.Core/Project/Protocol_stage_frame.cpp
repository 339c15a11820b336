#include "Project/Protocol_stage_frame.h"

#include "IO/User.h"
#include "Measures/Pressure_unit.h"
#include "Measures/Temperature_unit.h"
#include "Project/Intentions.h"
#include "Project/Protocol_line.h"

#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>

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

const Protocol_field Protocol_stage_frame::length_field = {"length", "ps", false};
const Protocol_field Protocol_stage_frame::temperature_field = {"temperature", "K", false};
const Protocol_field Protocol_stage_frame::pressure_field = {"pressure", "atm", false};
const Protocol_field Protocol_stage_frame::pause_length_field = {"length", "sec", true};

namespace {

// The quantity's unit name that the word spells, in any case ("ATM" gives "atm"); empty when
// none does.
Text unit_spelt(const Unit& quantity, const Text& word) {
  const Text lower = word.lower();
  for (int i = 0, n = quantity.unit_count(); i < n; ++i)
    if (quantity.unit_name(i).lower() == lower) return quantity.unit_name(i);
  return Text();
}

}  // namespace

namespace {

// Units of the field's quantity that the program does not know, by the field's name, in lower
// case: written after a number and a blank they are what the number means, not the start of a
// comment ("Pause 5 min" must not wait five seconds, and "101.325 kPa" is no number of atm).
bool spells_other_unit(const char* field, const Text& word) {
  static const char* const times[] = {"s",    "secs",   "second",  "seconds", "ms",   "us",          "\xC2\xB5s",
                                      "min",  "mins",   "minute",  "minutes", "h",    "hr",          "hrs",
                                      "hour", "hours",  "d",       "day",     "days", "picoseconds", "femtoseconds",
                                      "nanoseconds", "step", nullptr};
  static const char* const temperatures[] = {"c", "\xC2\xB0" "c", "degc", "celsius", "f", "\xC2\xB0" "f",
                                             "fahrenheit", "kelvin", "kelvins", "degrees", nullptr};
  static const char* const pressures[] = {"kpa",  "mpa",   "gpa",        "hpa",       "mbar",   "kbar",    "psi",
                                          "mmhg", "bars",  "atmosphere", "atmospheres", "pascal", "pascals", nullptr};
  const std::string name = field;
  const char* const* list = name == "length" ? times : name == "temperature" ? temperatures
                          : name == "pressure" ? pressures : nullptr;
  const Text lower = word.lower();
  for (; list != nullptr && *list != nullptr; ++list)
    if (lower == *list) return true;
  return false;
}

}  // namespace

void Protocol_stage_frame::read_field(Unit& quantity, const Protocol_line& words, int index,
                                      const Protocol_field& field) {
  const Text word = words.word(index);
  // Every refusal names the field, the text it refuses and the units the field knows.
  const auto refused = [&](const Text& text, const Text& why) {
    return Text("The ") + field.name + " '" + text + "' " + why + ". Units of the " + field.name + ": " +
           quantity.unit_names() + ".";
  };
  char* end = nullptr;
  std::strtod(word.c_str(), &end);
  const bool bare = word.size() > 0 && *end == '\0';
  if (bare) {
    // "1000 atm" would read the number in the display unit and leave the unit to the next field
    // or the comment: a thousand pascals, or a pressure "K" that names the wrong field.
    const Text next = words.word(index + 1);
    const Text unit = next.size() > 0 ? unit_spelt(quantity, next) : Text();
    if (unit.size() > 0)
      throw refused(word + " " + next, Text("has a blank between number and unit (write the unit joined to the "
                                            "number, as in '") + word + unit + "')");
    // A unit the field does not know, after a blank: "101.325 kPa" is not 101.325 atm, and
    // "Pause 5 min" is not five seconds and a comment.
    if (spells_other_unit(field.name, next))
      throw refused(word + " " + next, "is not a value with a known unit (write the value in one of the units, joined "
                                       "to the number)");
    if (!field.takes_bare_number)
      throw refused(word, Text("is not a value with a known unit (write the unit joined to the number, as in '") +
                              word + field.example_unit + "')");
  } else {
    std::istringstream in(word.c_str());
    in.imbue(std::locale::classic());
    double number = 0;
    std::string rest;
    if (in >> number && in >> rest && !quantity.has_unit_name(rest.c_str())) {
      const Text unit = unit_spelt(quantity, rest.c_str());
      if (unit.size() > 0)
        throw refused(word, Text("is not a value with a known unit (unit names keep their case: '") + unit +
                                "', not '" + rest.c_str() + "')");
    }
  }
  // Checked first, so that the load reports the failure once, naming the line.
  Text why;
  if (!quantity.readable(word, &why)) throw refused(word, why);
  if (!quantity.parse(word)) throw refused(word, "is not a value with a known unit");
}

void Protocol_stage_frame::require_field(const Text& word, const char* field) {
  if (word.size() == 0) throw Text("The ") + field + " is missing.";
}

}  // namespace QV
