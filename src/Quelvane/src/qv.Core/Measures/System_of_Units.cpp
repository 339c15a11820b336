#include "Measures/System_of_Units.h"

#include "Measures/Duration_unit.h"
#include "Util/Flaw.h"
#include "Util/Text.h"

#include <cmath>

namespace QV {

double System_of_Units::duration_to_system(const Duration_unit& u, double factor, double* time_step) {
  const double result = u.value * factor;
  if (!time_step) return result;
  *time_step = 0;
  if (u.time_step > 0) {
    const double steps = u.value / u.time_step;
    if (steps != 0) *time_step = result / steps;
  }
  return result;
}

Duration_unit& System_of_Units::duration_from_system(Duration_unit& u, double d, double steps, double factor) {
  // Checked before anything is stored: no step count 0 or value that is not a number reaches
  // the unit as an endless time step.
  const double value = d * factor;
  const double time_step = value / steps;
  if (!std::isfinite(value) || !std::isfinite(time_step))
    QV_FLAW(Text("A duration of ") + Text(d) + " in " + Text(steps) + " steps has no finite time step.");
  u.value = value;
  u.time_step = time_step;
  return u;
}

}  // namespace QV
