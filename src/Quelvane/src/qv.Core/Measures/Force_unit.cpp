#include "Measures/Force_unit.h"

namespace QV {

namespace {

const int count = 2;
// Factors from the internal unit to each named unit, and back (the double nearest 1 / factor).
const double to_named[count] = {1, 6.951e-11};
const double to_internal[count] = {1, 14386419220.256079};

}  // namespace

Force_unit::Force_unit() : value(0) { set_display_unit("kcal/mol*A"); }

Force_unit* Force_unit::clone() const {
  Force_unit* u = new Force_unit;
  u->set_display_unit(display_unit());
  u->value = value;
  return u;
}

double Force_unit::value_in(const Text& name) const { return value * to_named[index_of(name, "Force_unit")]; }

void Force_unit::set_value(double x, const Text& name) { value = x * to_internal[index_of(name, "Force_unit")]; }

int Force_unit::unit_count() const { return count; }

const Text& Force_unit::unit_name(int index) const {
  static const Text names[count] = {"kcal/mol*A", "N"};
  return names[checked_index(index, count)];
}

}  // namespace QV
