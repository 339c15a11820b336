#ifndef QV_MEASURES_DURATION_UNIT_H
#define QV_MEASURES_DURATION_UNIT_H

#include "Measures/Table_unit.h"

namespace QV {

// Durations, kept in picoseconds; unit names ps, steps, fs, ns, sec. "steps" counts simulation
// time steps of time_step ps. A new duration has no display unit: its owner sets one.
class Duration_unit : public Table_unit<Duration_unit> {
 public:
  double time_step = 0.003;  // ps

  Duration_unit() { value = 2.0; }
  Duration_unit* clone() const override { return copy(); }
  double value_in(const Text& name) const override;
  void set_value(double x, const Text& name) override;
  static const Unit_table& table();
};

// The steps of a run of that length: value / time_step, a fraction of 0.001 step or more
// counting as a whole step. A length or step that is not above 0, or more steps than a run
// can count, fail with a Text naming the values.
int run_steps(const Duration_unit& d);

}  // namespace QV

#endif
