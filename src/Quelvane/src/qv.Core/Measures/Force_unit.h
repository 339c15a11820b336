#ifndef QV_MEASURES_FORCE_UNIT_H
#define QV_MEASURES_FORCE_UNIT_H

#include "Measures/Unit.h"

namespace QV {

// Forces, kept in kcal/mol per angstrom; unit names kcal/mol*A, N.
class Force_unit : public Unit {
 public:
  double value;

  Force_unit();
  Force_unit* clone() const override;
  double value_in(const Text& name) const override;
  void set_value(double x, const Text& name) override;
  int unit_count() const override;
  const Text& unit_name(int index) const override;
};

}  // namespace QV

#endif
