/*
 * Stores temperatures in kelvin and converts Celsius by the 273.15 offset: set_value(25, "deg")
 * stores 298.15 K.
 */
#include "Measures/Temperature_unit.h"

namespace QV {

namespace {

const int kelvin = 0;
const double zero_celsius = 273.15;

}  // namespace

Temperature_unit::Temperature_unit() {
  value = 298.15;
  set_display_unit("K");
}

double Temperature_unit::value_in(const Text& name) const {
  // index raises on an unknown name, so any known name other than K is deg.
  return index(name) == kelvin ? value : value - zero_celsius;
}

void Temperature_unit::set_value(double x, const Text& name) { value = index(name) == kelvin ? x : x + zero_celsius; }

const Unit_table& Temperature_unit::table() {
  // The factors are unused: value_in and set_value convert.
  static const Unit_table table{"Temperature_unit", {{"K", 1, 1}, {"deg", 1, 1}}};
  return table;
}

void require_positive_temperature(const Temperature_unit& t) {
  // The negated test also rejects NaN, which compares false.
  if (!(t.value > 0))
    throw Text("Temperature ") + Text(t.value) + " K: a temperature above 0 K is needed to set velocities or to thermostat.";
}

}  // namespace QV
