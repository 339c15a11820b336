#include "Measures/Pressure_unit.h"

namespace QV {

namespace {

const int count = 6;
// Factors from the internal unit to each named unit, and back (the double nearest 1 / factor).
const double to_named[count] = {1, 1.438641922025608e-10, 9.8692e-06, 1.0197e-05, 1e-05, 0.0075006};
const double to_internal[count] = {1, 6.951e9, 101325.33538686013, 98068.05923310776, 99999.99999999999, 133.32266751993174};

}  // namespace

Pressure_unit::Pressure_unit() : value(0) { set_display_unit("Pa"); }

Pressure_unit* Pressure_unit::clone() const {
  Pressure_unit* u = new Pressure_unit;
  u->set_display_unit(display_unit());
  u->value = value;
  return u;
}

double Pressure_unit::value_in(const Text& name) const { return value * to_named[index_of(name, "Pressure_unit")]; }

void Pressure_unit::set_value(double x, const Text& name) { value = x * to_internal[index_of(name, "Pressure_unit")]; }

int Pressure_unit::unit_count() const { return count; }

const Text& Pressure_unit::unit_name(int index) const {
  static const Text names[count] = {"Pa", "kcal/mol*A3", "atm", "at", "bar", "torr"};
  return names[checked_index(index, count)];
}

}  // namespace QV
