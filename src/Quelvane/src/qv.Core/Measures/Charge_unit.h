#ifndef QV_MEASURES_CHARGE_UNIT_H
#define QV_MEASURES_CHARGE_UNIT_H

#include "Measures/Unit.h"

namespace QV {

// Electric charges, kept in electron charges; unit names electron, C, Fr.
class Charge_unit : public Unit {
 public:
  double value;

  Charge_unit();
  Charge_unit* clone() const override;
  double value_in(const Text& name) const override;
  void set_value(double x, const Text& name) override;
  int unit_count() const override;
  const Text& unit_name(int index) const override;
};

}  // namespace QV

#endif
