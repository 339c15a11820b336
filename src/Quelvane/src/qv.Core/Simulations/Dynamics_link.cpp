/*
 * Holds the single process-wide link pointer, which set stores and get returns.
 */
#include "Simulations/Dynamics_link.h"

namespace QV {

namespace {
const Dynamics_link* the_link = nullptr;
}

void Dynamics_link::set(const Dynamics_link* link) { the_link = link; }
const Dynamics_link* Dynamics_link::get() { return the_link; }

}  // namespace QV
