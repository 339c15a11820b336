/*
 * The shorthands act on all subjects at once, with the one skin and list_period. start_with_forces
 * builds the list and forces under the run lock, so the first step finds forces ready.
 */
#include "Simulations/Single_step_method.h"

#include "Simulations/MD.h"
#include "Simulations/MD_method_lock.h"

namespace QV {

void Single_step_method::list() const { run().list(MD_subject::all, skin); }

void Single_step_method::list_if_due() const {
  if (due(list_period)) list();
}

void Single_step_method::forces() const { run().F(MD_subject::all); }
void Single_step_method::kick(double fraction) const { run().kick(fraction, MD_subject::all); }
void Single_step_method::drift(double fraction) const { run().drift(fraction); }

void Single_step_method::start_with_forces() {
  Run_lock lock(run());
  MD_method::start();
  list();
  forces();
}

}  // namespace QV
