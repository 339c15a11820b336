/*
 * Adds the "steps" unit to the table conversions. Its value is computed from time_step instead of
 * from fixed factors.
 */
#include "Measures/Duration_unit.h"

namespace QV {

namespace {

// The place of "steps" in the table below, its second row.
const int steps = 1;

}  // namespace

double Duration_unit::value_in(const Text& name) const {
  // Example: 2 ps at time_step 0.003 is 666.67 steps. A time_step of 0 or below gives 0 instead of
  // a division.
  if (index(name) == steps) return time_step > 0 ? value / time_step : 0;
  return Table_unit::value_in(name);
}

void Duration_unit::set_value(double x, const Text& name) {
  if (index(name) == steps)
    value = x * time_step;
  else
    Table_unit::set_value(x, name);
}

const Unit_table& Duration_unit::table() {
  // The factors of "steps" are unused: they follow time_step.
  static const Unit_table table{"Duration_unit",
                                {{"ps", 1, 1},
                                 {"steps", 0, 0},
                                 {"fs", 1000, 0.001},
                                 {"ns", 0.001, 1000},
                                 {"sec", 1e-12, 1e12}}};
  return table;
}

int run_steps(const Duration_unit& d) {
  const Text length = Text("Run length ") + Text(d.value) + " ps in steps of " + Text(d.time_step) + " ps: ";
  // The negated tests also reject NaN lengths and steps.
  if (!(d.value > 0)) throw length + "a run needs a length above 0.";
  if (!(d.time_step > 0)) throw length + "a run needs a time step above 0.";
  // The added 0.999 absorbs rounding just below a whole count. 0.3 / 0.003 can give 99.9999…, and
  // after the add and the truncation that is still 100. 100.001 becomes 101.
  const double n = d.value / d.time_step + 0.999;
  if (n < 1) throw length + "the run is shorter than one step.";
  // 2147483648 is 2^31, so the cast below fits a 32-bit int.
  if (!(n < 2147483648.0)) throw length + Text(n) + " steps are more than a run can count.";
  return static_cast<int>(n);
}

}  // namespace QV
