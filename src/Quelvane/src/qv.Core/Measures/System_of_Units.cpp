#include "Measures/System_of_Units.h"

#include "Measures/Duration_unit.h"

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
  u.value = d * factor;
  u.time_step = u.value / steps;
  return u;
}

}  // namespace QV
