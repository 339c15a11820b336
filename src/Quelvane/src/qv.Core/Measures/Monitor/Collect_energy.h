#ifndef QV_MEASURES_MONITOR_COLLECT_ENERGY_H
#define QV_MEASURES_MONITOR_COLLECT_ENERGY_H

#include "Measures/Monitor/Collect_scalar.h"

namespace QV {

// The total energy (kcal/mol): the potential energy of the model, evaluated at every sample,
// plus the kinetic energy of the group's atoms. The group must be a model.
// Table "dyn_Energy.xls" in the Report folder.
class Collect_energy : public Collect_scalar {
 public:
  Collect_energy(Atom_group& group, const Text& location);
  // A prototype for the monitor registry: no group, no table.
  explicit Collect_energy(const Text& location) : Collect_scalar(location) {}
  Monitor* create(Atom_group& group, const Text& class_name, Text location) const override;
  Text class_name() const override { return "Collect_energy"; }
  Text quantity() const override { return "Energy"; }
  double value() override;
};

}  // namespace QV

#endif
