#ifndef QV_MEASURES_TEMPERATURE_UNIT_H
#define QV_MEASURES_TEMPERATURE_UNIT_H

#include "Measures/Unit.h"

namespace QV {

// Temperatures, kept in kelvin; unit names K and deg (degrees Celsius).
class Temperature_unit : public Unit {
 public:
  double value;

  Temperature_unit();
  Temperature_unit* clone() const override;
  double value_in(const Text& name) const override;
  void set_value(double x, const Text& name) override;
  int unit_count() const override;
  const Text& unit_name(int index) const override;
};

// A thermostat or a velocity generator needs a temperature above absolute zero: fails with a
// Text naming the value (in kelvin) otherwise, NaN included.
void require_positive_temperature(const Temperature_unit& t);

}  // namespace QV

#endif
