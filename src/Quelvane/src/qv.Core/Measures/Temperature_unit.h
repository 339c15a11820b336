#ifndef QV_MEASURES_TEMPERATURE_UNIT_H
#define QV_MEASURES_TEMPERATURE_UNIT_H

#include "Measures/Table_unit.h"

namespace QV {

// Temperatures, kept in kelvin; unit names K and deg (degrees Celsius), which differ by an
// offset rather than a factor.
class Temperature_unit : public Table_unit<Temperature_unit> {
 public:
  Temperature_unit();
  Temperature_unit* clone() const override { return copy(); }
  double value_in(const Text& name) const override;
  void set_value(double x, const Text& name) override;
  static const Unit_table& table();
};

// A thermostat or a velocity generator needs a temperature above absolute zero: fails with a
// Text naming the value (in kelvin) otherwise, NaN included.
void require_positive_temperature(const Temperature_unit& t);

}  // namespace QV

#endif
