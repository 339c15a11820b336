#include "Measures/Mass_unit.h"

namespace QV {

namespace {

const int count = 3;
// Factors from the internal unit to each named unit, and back (the double nearest 1 / factor).
const double to_named[count] = {1, 1.6605402e-27, 1822.8899508513343};
const double to_internal[count] = {1, 6.02213665167516e26, 0.0005485794682959196};

}  // namespace

Mass_unit::Mass_unit() : value(0) { set_display_unit("amu"); }

Mass_unit* Mass_unit::clone() const {
  Mass_unit* u = new Mass_unit;
  u->set_display_unit(display_unit());
  u->value = value;
  return u;
}

double Mass_unit::value_in(const Text& name) const { return value * to_named[index_of(name, "Mass_unit")]; }

void Mass_unit::set_value(double x, const Text& name) { value = x * to_internal[index_of(name, "Mass_unit")]; }

int Mass_unit::unit_count() const { return count; }

const Text& Mass_unit::unit_name(int index) const {
  static const Text names[count] = {"amu", "kg", "me"};
  return names[checked_index(index, count)];
}

}  // namespace QV
