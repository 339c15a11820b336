#include "Measures/Dipole_moment_unit.h"

namespace QV {

namespace {

const int count = 2;
// Factors from the internal unit to each named unit, and back (the double nearest 1 / factor).
const double to_named[count] = {1, 3.33564e-30};
const double to_internal[count] = {1, 2.9979254355985658e29};

}  // namespace

Dipole_moment_unit::Dipole_moment_unit() : value(0) { set_display_unit("D"); }

Dipole_moment_unit* Dipole_moment_unit::clone() const {
  Dipole_moment_unit* u = new Dipole_moment_unit;
  u->set_display_unit(display_unit());
  u->value = value;
  return u;
}

double Dipole_moment_unit::value_in(const Text& name) const { return value * to_named[index_of(name, "Dipole_moment_unit")]; }

void Dipole_moment_unit::set_value(double x, const Text& name) { value = x * to_internal[index_of(name, "Dipole_moment_unit")]; }

int Dipole_moment_unit::unit_count() const { return count; }

const Text& Dipole_moment_unit::unit_name(int index) const {
  static const Text names[count] = {"D", "Cm"};
  return names[checked_index(index, count)];
}

}  // namespace QV
