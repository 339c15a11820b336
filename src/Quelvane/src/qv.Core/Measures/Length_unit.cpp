#include "Measures/Length_unit.h"

namespace QV {

namespace {

const int count = 5;
// Factors from the internal unit to each named unit, and back (the double nearest 1 / factor).
const double to_named[count] = {1, 100, 1e9, 1e10, 18897259877.218678};
const double to_internal[count] = {1, 0.01, 1e-9, 1e-10, 5.2917724924e-11};

}  // namespace

Length_unit::Length_unit() : value(0) { set_display_unit("A"); }

Length_unit* Length_unit::clone() const {
  Length_unit* u = new Length_unit;
  u->set_display_unit(display_unit());
  u->value = value;
  return u;
}

double Length_unit::value_in(const Text& name) const { return value * to_named[index_of(name, "Length_unit")]; }

void Length_unit::set_value(double x, const Text& name) { value = x * to_internal[index_of(name, "Length_unit")]; }

int Length_unit::unit_count() const { return count; }

const Text& Length_unit::unit_name(int index) const {
  static const Text names[count] = {"m", "cm", "nm", "A", "bohr"};
  return names[checked_index(index, count)];
}

}  // namespace QV
