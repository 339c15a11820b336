/*
 * Defines the potential-energy monitor: construction sets its table file, create makes one for a
 * group, and each sample is the model's interactions evaluated now.
 */
#include "Measures/Monitor/Collect_potential.h"

#include "Util/Program_folders.h"

namespace QV {

Collect_potential::Collect_potential(Atom_group& group, const Text& location) : Collect_scalar(group, location) {
  set_table_file(Program_folders::report() + "dyn_Potential.xls");
}

Monitor* Collect_potential::create(Atom_group& group, const Text&, Text location) const {
  return new Collect_potential(group, location);
}

double Collect_potential::value() {
  return potential_energy();
}

}  // namespace QV
