#ifndef QV_MEASURES_ENERGY_UNIT_H
#define QV_MEASURES_ENERGY_UNIT_H

#include "Measures/Unit.h"

namespace QV {

// Energies, kept in kcal/mol; unit names kcal/mol, kJ/mol, J/mol, Hartrees, eV, cm-1, K.
class Energy_unit : public Unit {
 public:
  double value;

  Energy_unit();
  Energy_unit* clone() const override;
  double value_in(const Text& name) const override;
  void set_value(double x, const Text& name) override;
  int unit_count() const override;
  const Text& unit_name(int index) const override;
};

}  // namespace QV

#endif
