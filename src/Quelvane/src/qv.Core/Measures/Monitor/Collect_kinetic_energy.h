#ifndef QV_MEASURES_MONITOR_COLLECT_KINETIC_ENERGY_H
#define QV_MEASURES_MONITOR_COLLECT_KINETIC_ENERGY_H

#include "Measures/Monitor/Collect_scalar.h"

namespace QV {

// Half the sum of m v^2 (kcal/mol) over the group's atoms; any atom group will do.
// Table "dyn_Kinetic_energy.xls" in the Report folder.
class Collect_kinetic_energy : public Collect_scalar {
 public:
  Collect_kinetic_energy(Atom_group& group, const Text& location);
  // A prototype for the monitor registry: no group, no table.
  explicit Collect_kinetic_energy(const Text& location) : Collect_scalar(location) {}
  Monitor* create(Atom_group& group, const Text& class_name, Text location) const override;
  Text class_name() const override { return "Collect_kinetic_energy"; }
  Text quantity() const override { return "Kinetic energy"; }
  double value() override;
};

}  // namespace QV

#endif
