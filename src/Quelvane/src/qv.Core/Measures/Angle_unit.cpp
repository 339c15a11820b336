#include "Measures/Angle_unit.h"

namespace QV {

namespace {

const int count = 2;
// Factors from the internal unit to each named unit, and back (the double nearest 1 / factor).
const double to_named[count] = {1, 57.29577951308232};
const double to_internal[count] = {1, 0.017453292519943295};

}  // namespace

Angle_unit::Angle_unit() : value(0) { set_display_unit("rad"); }

Angle_unit* Angle_unit::clone() const {
  Angle_unit* u = new Angle_unit;
  u->set_display_unit(display_unit());
  u->value = value;
  return u;
}

double Angle_unit::value_in(const Text& name) const { return value * to_named[index_of(name, "Angle_unit")]; }

void Angle_unit::set_value(double x, const Text& name) { value = x * to_internal[index_of(name, "Angle_unit")]; }

int Angle_unit::unit_count() const { return count; }

const Text& Angle_unit::unit_name(int index) const {
  static const Text names[count] = {"rad", "deg"};
  return names[checked_index(index, count)];
}

}  // namespace QV
