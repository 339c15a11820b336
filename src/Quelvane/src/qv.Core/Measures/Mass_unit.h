#ifndef QV_MEASURES_MASS_UNIT_H
#define QV_MEASURES_MASS_UNIT_H

#include "Measures/Unit.h"

namespace QV {

// Masses, kept in atomic mass units; unit names amu, kg, me.
class Mass_unit : public Unit {
 public:
  double value;

  Mass_unit();
  Mass_unit* clone() const override;
  double value_in(const Text& name) const override;
  void set_value(double x, const Text& name) override;
  int unit_count() const override;
  const Text& unit_name(int index) const override;
};

}  // namespace QV

#endif
