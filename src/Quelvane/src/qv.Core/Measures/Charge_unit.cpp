#include "Measures/Charge_unit.h"

namespace QV {

namespace {

const int count = 3;
// Factors from the internal unit to each named unit, and back (the double nearest 1 / factor).
// One coulomb is 2997924580 franklin (statcoulomb), so one electron charge is about 4.8e-10 Fr.
const double to_named[count] = {1, 1.6021764874e-19, 4.80320427307452e-10};
const double to_internal[count] = {1, 6.241509645562159e18, 2081943517.5924804};

}  // namespace

Charge_unit::Charge_unit() : value(0) { set_display_unit("electron"); }

Charge_unit* Charge_unit::clone() const {
  Charge_unit* u = new Charge_unit;
  u->set_display_unit(display_unit());
  u->value = value;
  return u;
}

double Charge_unit::value_in(const Text& name) const { return value * to_named[index_of(name, "Charge_unit")]; }

void Charge_unit::set_value(double x, const Text& name) { value = x * to_internal[index_of(name, "Charge_unit")]; }

int Charge_unit::unit_count() const { return count; }

const Text& Charge_unit::unit_name(int index) const {
  static const Text names[count] = {"electron", "C", "Fr"};
  return names[checked_index(index, count)];
}

}  // namespace QV
