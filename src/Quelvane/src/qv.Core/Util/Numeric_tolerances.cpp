#include "Util/Numeric_tolerances.h"

#include <cmath>

namespace QV {

namespace {

double machine_epsilon_value = 0;
double sqrt_machine_epsilon_value = 0;
double fourth_root_machine_epsilon_value = 0;
float sqrt_machine_epsilon_float_value = 0;

// Runs the measurement during static initialisation of this unit.
const bool measured = (set_numeric_tolerances(), true);

}  // namespace

const double& machine_epsilon = machine_epsilon_value;
const double& sqrt_machine_epsilon = sqrt_machine_epsilon_value;
const double& fourth_root_machine_epsilon = fourth_root_machine_epsilon_value;
const float& sqrt_machine_epsilon_float = sqrt_machine_epsilon_float_value;

void set_numeric_tolerances() {
  // Volatile keeps every sum a rounded double, whatever the compiler's register precision.
  volatile double e = 1.0;
  volatile double sum;
  do {
    e = e / 2.0;
    sum = 1.0 + e;
  } while (sum != 1.0);
  machine_epsilon_value = 10.0 * e;
  sqrt_machine_epsilon_value = std::sqrt(machine_epsilon_value);
  fourth_root_machine_epsilon_value = std::sqrt(sqrt_machine_epsilon_value);
  sqrt_machine_epsilon_float_value = std::sqrt(static_cast<float>(machine_epsilon_value));
}

}  // namespace QV
