#ifndef QV_MEASURES_MONITOR_COLLECT_POTENTIAL_H
#define QV_MEASURES_MONITOR_COLLECT_POTENTIAL_H

#include "Measures/Monitor/Collect_scalar.h"

namespace QV {

// The potential energy (kcal/mol) of the model, evaluated at every sample.
// Table "dyn_Potential.xls" in the Report folder.
class Collect_potential : public Collect_scalar {
 public:
  Collect_potential(Atom_group& group, const Text& location);
  Monitor* create(Atom_group& group, const Text& class_name, Text location) const override;
  Text class_name() const override { return "Collect_potential"; }
  Text quantity() const override { return "Potential"; }
  double value() override;
};

}  // namespace QV

#endif
