/*
 * Gives every integrator its shared base behaviour. A method works through the MD it is attached
 * to via md, and its energy queries go to that run's traced queries. A registry holds one
 * prototype per method, and create_md_method hands out a clone of the prototype whose id matches.
 */
#include "Simulations/MD_method.h"

#include "Simulations/EFRL.h"
#include "Simulations/Euler.h"
#include "Simulations/Hybrid_monte_carlo.h"
#include "Simulations/Leapfrog.h"
#include "Simulations/MD.h"
#include "Simulations/Multiple_time_step.h"
#include "Simulations/OVL.h"
#include "Util/Flaw.h"

namespace QV {

MD_method::~MD_method() {
  md = nullptr;
  step_count = 0;
}

MD& MD_method::run() const {
  // Set by MD::set_method; a method used before it is attached fails here.
  if (!md) QV_FLAW("MD_method: not attached to a run.");
  return *md;
}

void MD_method::start() {
  step_count = 0;
  MD& r = run();
  if (r.describe) r.write_description("start  " + r.description());
}

void MD_method::finish() {
  MD& r = run();
  if (r.describe) r.write_description("finish " + r.description());
}

double MD_method::degrees_of_freedom() { return run().degrees_of_freedom(); }
double MD_method::H() { return run().H(); }
double MD_method::K() { return run().K(); }
double MD_method::U() { return run().U(); }

Array_of_own<MD_method>& md_method_registry() {
  static Array_of_own<MD_method> registry;
  // Filled on the first call only. The order is the search order, so with equal ids the earlier
  // entry wins.
  if (registry.size() == 0) {
    registry.adopt(new Position_leapfrog);
    registry.adopt(new Velocity_leapfrog);
    registry.adopt(new Position_verlet);
    registry.adopt(new Velocity_verlet);
    registry.adopt(new Verlet);
    registry.adopt(new MTS_MD);
    registry.adopt(new MTS_VV);
    registry.adopt(new rRESPA_4);
    registry.adopt(new Shuffled);
    registry.adopt(new MTS_VP);
    registry.adopt(new OPVL);
    registry.adopt(new OVVL);
    registry.adopt(new VEFRL);
    registry.adopt(new PEFRL);
    registry.adopt(new Classic_Euler);
    registry.adopt(new Position_Euler);
    registry.adopt(new Velocity_Euler);
    registry.adopt(new HMC);
    registry.adopt(new ATHMC);
  }
  return registry;
}

MD_method* create_md_method(const Text& id) {
  Array_of_own<MD_method>& registry = md_method_registry();
  for (int i = 0; i < registry.size(); ++i)
    if (registry.at(i).id() == id) return registry.at(i).clone();
  // An unknown id raises a flaw rather than returning null.
  QV_FLAW(id + " - no such algorithm.");
}

}  // namespace QV
