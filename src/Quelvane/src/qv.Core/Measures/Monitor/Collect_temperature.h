#ifndef QV_MEASURES_MONITOR_COLLECT_TEMPERATURE_H
#define QV_MEASURES_MONITOR_COLLECT_TEMPERATURE_H

#include "Measures/Monitor/Collect_scalar.h"

namespace QV {

// The kinetic temperature (K) of the group.
// Table "dyn_Temperature.xls" in the Report folder.
class Collect_temperature : public Collect_scalar {
 public:
  Collect_temperature(Atom_group& group, const Text& location);
  Monitor* create(Atom_group& group, const Text& class_name, Text location) const override;
  Text class_name() const override { return "Collect_temperature"; }
  Text quantity() const override { return "Temperature"; }
  double value() override;
};

}  // namespace QV

#endif
