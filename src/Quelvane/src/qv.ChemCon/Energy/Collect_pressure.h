#ifndef QV_ENERGY_COLLECT_PRESSURE_H
#define QV_ENERGY_COLLECT_PRESSURE_H

#include "Energy/Pressure.h"
#include "Measures/Monitor/Collect_scalar.h"

namespace QV {

// The pressure of the model in atmospheres (the pressure measure in pascals times 9.8692e-6).
// Table "dyn_Pressure.xls". It lives beside the pressure measure, which needs the force field.
class Collect_pressure : public Collect_scalar {
 public:
  Collect_pressure(Model& model, const Text& location);
  // The group must be a model, else fails with "The monitored atoms are not a model.".
  Monitor* create(Atom_group& group, const Text& class_name, Text location) const override;
  Text class_name() const override { return "Collect_pressure"; }
  Text quantity() const override { return "Pressure"; }
  double value() override;

 private:
  Pressure pressure_;
};

}  // namespace QV

#endif
