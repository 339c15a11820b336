#ifndef QV_MEASURES_PRESSURE_UNIT_H
#define QV_MEASURES_PRESSURE_UNIT_H

#include "Measures/Unit.h"

namespace QV {

// Pressures, kept in pascals; unit names Pa, kcal/mol*A3, atm, at, bar, torr.
class Pressure_unit : public Unit {
 public:
  double value;

  Pressure_unit();
  Pressure_unit* clone() const override;
  double value_in(const Text& name) const override;
  void set_value(double x, const Text& name) override;
  int unit_count() const override;
  const Text& unit_name(int index) const override;
};

}  // namespace QV

#endif
