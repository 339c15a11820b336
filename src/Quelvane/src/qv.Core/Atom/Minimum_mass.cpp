/*
 * Defines the dynamics mass floor of 10 amu and its switch, initially on.
 */
#include "Atom/Minimum_mass.h"

namespace QV {

const double minimum_mass = 10.0;
bool use_minimum_mass = true;

}  // namespace QV
