/*
 * Samples the density of the model a monitored group belongs to, writing its rows to the
 * dyn_Density.xls table in the report folder.
 */
#include "Measures/Monitor/Collect_density.h"

#include "Model/Model.h"
#include "Util/Program_folders.h"

namespace QV {

Collect_density::Collect_density(Model& model, const Text& location)
    : Collect_scalar(model, location), density_(model) {
  set_table_file(Program_folders::report() + "dyn_Density.xls");
}

Monitor* Collect_density::create(Atom_group& group, const Text&, Text location) const {
  return new Collect_density(model_of(group), location);
}

}  // namespace QV
