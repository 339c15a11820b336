#include "Measures/Duration_unit.h"

#include "Util/Text.h"

namespace QV {

namespace {

const int count = 5;
const int steps = 1;
// Factors from picoseconds to each named unit, and back; the entries for "steps" are unused.
const double to_named[count] = {1, 0, 1000, 0.001, 1e-12};
const double to_internal[count] = {1, 0, 0.001, 1000, 1e12};

}  // namespace

Duration_unit::Duration_unit() : value(2.0), time_step(0.003) {}

Duration_unit* Duration_unit::clone() const {
  Duration_unit* u = new Duration_unit;
  u->set_display_unit(display_unit());
  u->value = value;
  u->time_step = time_step;
  return u;
}

double Duration_unit::value_in(const Text& name) const {
  const int i = index_of(name, "Duration_unit");
  if (i == steps) return time_step > 0 ? value / time_step : 0;
  return value * to_named[i];
}

void Duration_unit::set_value(double x, const Text& name) {
  const int i = index_of(name, "Duration_unit");
  value = i == steps ? x * time_step : x * to_internal[i];
}

int Duration_unit::unit_count() const { return count; }

const Text& Duration_unit::unit_name(int index) const {
  static const Text names[count] = {"ps", "steps", "fs", "ns", "sec"};
  return names[checked_index(index, count)];
}

int run_steps(const Duration_unit& d) {
  const Text length = Text("Run length ") + Text(d.value) + " ps in steps of " + Text(d.time_step) + " ps: ";
  if (!(d.value > 0)) throw length + "a run needs a length above 0.";
  if (!(d.time_step > 0)) throw length + "a run needs a time step above 0.";
  const double n = d.value / d.time_step + 0.999;
  if (n < 1) throw length + "the run is shorter than one step.";
  if (!(n < 2147483648.0)) throw length + Text(n) + " steps are more than a run can count.";
  return static_cast<int>(n);
}

}  // namespace QV
