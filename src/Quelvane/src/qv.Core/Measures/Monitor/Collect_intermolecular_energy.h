#ifndef QV_MEASURES_MONITOR_COLLECT_INTERMOLECULAR_ENERGY_H
#define QV_MEASURES_MONITOR_COLLECT_INTERMOLECULAR_ENERGY_H

#include "Measures/Monitor/Collect_scalar.h"

namespace QV {

// The intermolecular energy (kcal/mol) of the model's force-field interaction as its last
// evaluation left it; nothing is evaluated. A model without a force-field interaction fails.
// Table "dyn_Intermolecular_Pot.xls" in the Report folder.
class Collect_intermolecular_energy : public Collect_scalar {
 public:
  Collect_intermolecular_energy(Atom_group& group, const Text& location);
  // A prototype for the monitor registry: no group, no table.
  explicit Collect_intermolecular_energy(const Text& location) : Collect_scalar(location) {}
  Monitor* create(Atom_group& group, const Text& class_name, Text location) const override;
  Text class_name() const override { return "Collect_intermolecular_energy"; }
  Text quantity() const override { return "Intermolecular energy"; }
  double value() override;
};

}  // namespace QV

#endif
