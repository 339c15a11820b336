/*
 * Defines the total-energy monitor: construction sets its table file, create makes one for a
 * group, and each sample adds the model's potential energy to the group's kinetic energy.
 */
#include "Measures/Monitor/Collect_energy.h"

#include "Util/Program_folders.h"

namespace QV {

Collect_energy::Collect_energy(Atom_group& group, const Text& location) : Collect_scalar(group, location) {
  set_table_file(Program_folders::report() + "dyn_Energy.xls");
}

Monitor* Collect_energy::create(Atom_group& group, const Text&, Text location) const {
  return new Collect_energy(group, location);
}

double Collect_energy::value() {
  return potential_energy() + kinetic_energy();
}

}  // namespace QV
