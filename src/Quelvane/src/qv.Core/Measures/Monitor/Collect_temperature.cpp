/*
 * Defines the temperature monitor: construction sets its table file, create makes one for a group,
 * and each sample is the value of a Temperature computed for the watched group.
 */
#include "Measures/Monitor/Collect_temperature.h"

#include "Measures/Temperature.h"
#include "Util/Program_folders.h"

namespace QV {

Collect_temperature::Collect_temperature(Atom_group& group, const Text& location) : Collect_scalar(group, location) {
  set_table_file(Program_folders::report() + "dyn_Temperature.xls");
}

Monitor* Collect_temperature::create(Atom_group& group, const Text&, Text location) const {
  return new Collect_temperature(group, location);
}

double Collect_temperature::value() {
  return Temperature(group()).value();
}

}  // namespace QV
