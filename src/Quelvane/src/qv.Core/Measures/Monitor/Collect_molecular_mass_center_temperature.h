#ifndef QV_MEASURES_MONITOR_COLLECT_MOLECULAR_MASS_CENTER_TEMPERATURE_H
#define QV_MEASURES_MONITOR_COLLECT_MOLECULAR_MASS_CENTER_TEMPERATURE_H

#include "Measures/Monitor/Collect_scalar.h"

namespace QV {

// The temperature (K) of the molecules' mass-centre motion in the model: with M_i, V_i the mass
// and mean velocity of molecule i and M_0, V_0 those of the whole group,
//   (sum M_i |V_i|^2 - M_0 |V_0|^2) / ((3 N - 3) R),
// N the number of molecules. Fewer than two molecules have no relative motion to measure (the
// denominator would be 0): such a sample is not taken. Table "dyn_Temperature_CM.xls".
class Collect_molecular_mass_center_temperature : public Collect_scalar {
 public:
  Collect_molecular_mass_center_temperature(Atom_group& group, const Text& location);
  Monitor* create(Atom_group& group, const Text& class_name, Text location) const override;
  Text class_name() const override { return "Collect_molecular_mass_center_temperature"; }
  Text quantity() const override { return "Molecular mass center temperature"; }
  // Fails for fewer than two molecules.
  double value() override;

 protected:
  bool sample(double& x) override;
};

}  // namespace QV

#endif
