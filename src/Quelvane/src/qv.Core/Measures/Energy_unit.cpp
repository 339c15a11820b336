#include "Measures/Energy_unit.h"

namespace QV {

namespace {

const int count = 7;
// Factors from the internal unit to each named unit, and back (the double nearest 1 / factor).
const double to_named[count] = {1, 4.184, 4184, 0.001593601, 0.043364115, 349.755011, 503.222717};
const double to_internal[count] = {1, 0.2390057361376673, 0.0002390057361376673, 627.5096463920391, 23.060542109529965, 0.0028591441682017816, 0.0019871916871352212};

}  // namespace

Energy_unit::Energy_unit() : value(0) { set_display_unit("kcal/mol"); }

Energy_unit* Energy_unit::clone() const {
  Energy_unit* u = new Energy_unit;
  u->set_display_unit(display_unit());
  u->value = value;
  return u;
}

double Energy_unit::value_in(const Text& name) const { return value * to_named[index_of(name, "Energy_unit")]; }

void Energy_unit::set_value(double x, const Text& name) { value = x * to_internal[index_of(name, "Energy_unit")]; }

int Energy_unit::unit_count() const { return count; }

const Text& Energy_unit::unit_name(int index) const {
  static const Text names[count] = {"kcal/mol", "kJ/mol", "J/mol", "Hartrees", "eV", "cm-1", "K"};
  return names[checked_index(index, count)];
}

}  // namespace QV
