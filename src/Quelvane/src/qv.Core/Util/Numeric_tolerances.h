#ifndef QV_UTIL_NUMERIC_TOLERANCES_H
#define QV_UTIL_NUMERIC_TOLERANCES_H

namespace QV {

// Tolerances for deciding that a value is zero or one, derived from the precision of doubles.
// They are set while the program starts and read-only afterwards.
extern const double& machine_epsilon;              // ten times the unit round-off
extern const double& sqrt_machine_epsilon;
extern const double& fourth_root_machine_epsilon;  // square root of sqrt_machine_epsilon
extern const float& sqrt_machine_epsilon_float;    // computed in single precision

// Measures the round-off and sets the tolerances; the engine's start-up calls it. The values are
// also set during static initialisation, so code that runs before start-up reads them too.
void set_numeric_tolerances();

}  // namespace QV

#endif
