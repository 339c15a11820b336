/*
 * Defines the kinetic-energy monitor: construction sets its table file, create makes one for a
 * group, and each sample is the base class's kinetic energy of the group's atoms.
 */
#include "Measures/Monitor/Collect_kinetic_energy.h"

#include "Util/Program_folders.h"

namespace QV {

Collect_kinetic_energy::Collect_kinetic_energy(Atom_group& group, const Text& location)
    : Collect_scalar(group, location) {
  set_table_file(Program_folders::report() + "dyn_Kinetic_energy.xls");
}

Monitor* Collect_kinetic_energy::create(Atom_group& group, const Text&, Text location) const {
  return new Collect_kinetic_energy(group, location);
}

double Collect_kinetic_energy::value() {
  return kinetic_energy();
}

}  // namespace QV
