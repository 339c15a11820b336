#ifndef QV_MEASURES_MONITOR_COLLECT_DENSITY_H
#define QV_MEASURES_MONITOR_COLLECT_DENSITY_H

#include "Measures/Density.h"
#include "Measures/Monitor/Collect_scalar.h"

namespace QV {

// The density (g/cm3) of the model in its box. Table "dyn_Density.xls".
class Collect_density : public Collect_scalar {
 public:
  Collect_density(Model& model, const Text& location);
  // The group must be a model, else fails with "The monitored atoms are not a model.".
  Monitor* create(Atom_group& group, const Text& class_name, Text location) const override;
  Text class_name() const override { return "Collect_density"; }
  Text quantity() const override { return "Density"; }
  double value() override { return density_.value(); }

 private:
  Density density_;
};

}  // namespace QV

#endif
