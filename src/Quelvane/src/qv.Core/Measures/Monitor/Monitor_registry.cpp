/*
 * Keeps a process-wide list of monitor prototypes and makes each new monitor through the first
 * prototype whose class name matches. The four standard kinds are adopted the first time the list
 * is reached, from either function.
 */
#include "Measures/Monitor/Monitor_registry.h"

#include "Collections/Array_of.h"
#include "Measures/Monitor/Collect_energy.h"
#include "Measures/Monitor/Collect_intermolecular_energy.h"
#include "Measures/Monitor/Collect_kinetic_energy.h"
#include "Measures/Monitor/Collect_phase_trajectory.h"
#include "Util/Flaw.h"
#include "Util/Text.h"

namespace QV {

namespace {

// Made on first use rather than by static initialisers, which a static library may drop.
Array_of_own<Monitor>& monitor_prototypes() {
  static Array_of_own<Monitor> prototypes;
  // The lambda runs once, on the first call of monitor_prototypes, so the standard prototypes are
  // added only a single time and sit ahead of any passed to register_monitor later.
  static const bool standard = [] {
    prototypes.adopt(new Collect_energy("Prototype"));
    prototypes.adopt(new Collect_intermolecular_energy("Prototype"));
    prototypes.adopt(new Collect_kinetic_energy("Prototype"));
    prototypes.adopt(new Collect_phase_trajectory("Prototype"));
    return true;
  }();
  (void)standard;
  return prototypes;
}

}  // namespace

void register_monitor(Monitor* prototype) { monitor_prototypes().adopt(prototype); }

Monitor* create_monitor(Atom_group& group, const Text& class_name, const Text& location) {
  Array_of_own<Monitor>& prototypes = monitor_prototypes();
  for (int i = 0; i < prototypes.size(); ++i)
    if (prototypes.at(i).class_name() == class_name) return prototypes.at(i).create(group, class_name, location);
  QV_FLAW(class_name + " - no such monitor.");
}

}  // namespace QV
