/*
 * Reads, checks and shows quantities of any unit kind through that kind's unit names. read_typed
 * sorts typed text into cases. parse acts on each case by changing the value, the display unit or
 * the defined flag. readable only reports why text fails. Errors shown to the user go through
 * User.
 */
#include "Measures/Unit.h"

#include "IO/User.h"
#include "Util/Flaw.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <locale>
#include <sstream>
#include <string>

namespace QV {

Text Unit::text() const { return Text(value_in(display_unit_)) + " " + display_unit_; }

bool Unit::has_unit_name(const Text& name) const {
  for (int i = 0, n = unit_count(); i < n; ++i)
    if (unit_name(i) == name) return true;
  return false;
}

int Unit::index_of(const Text& name, const char* kind) const {
  for (int i = 0, n = unit_count(); i < n; ++i)
    if (unit_name(i) == name) return i;
  QV_FLAW(Text("Unknown ") + kind + " '" + name + "'.");
}

int Unit::checked_index(int index, int count) {
  if (index < 0 || index >= count) QV_FLAW("Out of range.");
  return index;
}

Unit::Typed Unit::read_typed(const Text& text, double& number, Text& unit) const {
  // An empty or "-" text means no value: parse clears defined.
  if (text == "" || text == "-") return Typed::open;
  std::istringstream in(text.c_str());
  in.imbue(std::locale::classic());
  // With no leading number, the whole text may be a unit name alone, such as "atm", which parse
  // takes as the new display unit.
  if (!(in >> number)) return has_unit_name(text) ? Typed::unit_only : Typed::unknown_unit;
  std::string word;
  // A bare number is in the display unit: "5" with display unit atm means 5 atm.
  unit = display_unit_;
  if (in >> word) {
    if (!has_unit_name(word.c_str())) return Typed::unknown_unit;
    unit = word.c_str();
    // "5 ps 7" is no quantity: nothing follows the unit.
    if (in >> word) return Typed::more_after_unit;
  }
  // A display unit that is no name of this kind still gives number here; readable reports that
  // case as having no unit.
  if (!has_unit_name(unit)) return Typed::number;  // parse fails on it as set_value does
  // A number the unit turns into one no double holds ("1e306atm" in pascals) is none.
  std::unique_ptr<Unit> probe(clone());
  probe->set_value(number, unit);
  return std::isfinite(probe->value_in(probe->unit_name(0))) ? Typed::number : Typed::out_of_range;
}

bool Unit::parse(const Text& text) {
  double number = 0;
  Text unit;
  switch (read_typed(text, number, unit)) {
    case Typed::open:
      defined = false;
      return true;
    case Typed::unit_only:
      display_unit_ = text;
      return true;
    case Typed::number:
      // "5 atm" on a pressure makes atm the display unit and stores about 506627 Pa.
      display_unit_ = unit;
      set_value(number, display_unit_);
      defined = true;
      return true;
    case Typed::unknown_unit:
      report_unknown(text);
      return false;
    case Typed::more_after_unit:
      User::instance().error(text + " - has more after its unit: a quantity is a number and a unit name.");
      return false;
    case Typed::out_of_range:
      User::instance().error(text + " - is too large a value.");
      return false;
  }
  return false;
}

bool Unit::readable(const Text& text, Text* why) const {
  double number = 0;
  Text unit;
  Text fault;
  switch (read_typed(text, number, unit)) {
    case Typed::open:
    case Typed::unit_only:
      return true;
    case Typed::number:
      if (has_unit_name(unit)) return true;
      fault = "has no unit";
      break;
    case Typed::unknown_unit:
      fault = "is not a value with a known unit";
      break;
    case Typed::more_after_unit:
      fault = "has more after its unit";
      break;
    case Typed::out_of_range:
      fault = "is too large a value";
      break;
  }
  // why is written only on failure, and it may be null.
  if (why != nullptr) *why = fault;
  return false;
}

Text Unit::unit_names() const {
  Text names;
  for (int i = 0, n = unit_count(); i < n; ++i) names += (i == 0 ? "" : ", ") + unit_name(i);
  return names;
}

void Unit::report_unknown(const Text& typed) const {
  // Lists every unit name of the kind, each followed by a space.
  Text message = typed + " - is not known units.\n" + "Supported units: ";
  for (int i = 0, n = unit_count(); i < n; ++i) message += unit_name(i) + " ";
  message += ".";
  User::instance().error(message);
}

}  // namespace QV
