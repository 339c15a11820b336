/*
 * Defines a monitor that reads the intermolecular energy kept by the model's force-field
 * interaction. The table file is chosen at construction, and create makes a new monitor for a
 * group.
 */
#include "Measures/Monitor/Collect_intermolecular_energy.h"

#include "Interaction/Common_interactions.h"
#include "Interaction/Composite_interaction.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Util/Flaw.h"
#include "Util/Program_folders.h"

namespace QV {

Collect_intermolecular_energy::Collect_intermolecular_energy(Atom_group& group, const Text& location)
    : Collect_scalar(group, location) {
  set_table_file(Program_folders::report() + "dyn_Intermolecular_Pot.xls");
}

Monitor* Collect_intermolecular_energy::create(Atom_group& group, const Text&, Text location) const {
  return new Collect_intermolecular_energy(group, location);
}

double Collect_intermolecular_energy::value() {
  // The kit's interaction member must be a Common_interactions; any other kind casts to null and
  // fails on the next line.
  auto* common = dynamic_cast<Common_interactions*>(model().kit().interactions().member());
  if (!common) QV_FLAW("The model has no force-field interaction.");
  return common->intermolecular_energy();
}

}  // namespace QV
