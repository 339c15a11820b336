#include "Measures/Temperature_unit.h"

#include "Util/Text.h"

namespace QV {

namespace {

const int count = 2;
const double zero_celsius = 273.15;

}  // namespace

Temperature_unit::Temperature_unit() : value(298.15) { set_display_unit("K"); }

Temperature_unit* Temperature_unit::clone() const {
  Temperature_unit* u = new Temperature_unit;
  u->set_display_unit(display_unit());
  u->value = value;
  return u;
}

double Temperature_unit::value_in(const Text& name) const {
  return index_of(name, "Temperature_unit") == 0 ? value : value - zero_celsius;
}

void Temperature_unit::set_value(double x, const Text& name) {
  value = index_of(name, "Temperature_unit") == 0 ? x : x + zero_celsius;
}

int Temperature_unit::unit_count() const { return count; }

const Text& Temperature_unit::unit_name(int index) const {
  static const Text names[count] = {"K", "deg"};
  return names[checked_index(index, count)];
}

void require_positive_temperature(const Temperature_unit& t) {
  if (!(t.value > 0))
    throw Text("Temperature ") + Text(t.value) + " K: a temperature above 0 K is needed to set velocities or to thermostat.";
}

}  // namespace QV
