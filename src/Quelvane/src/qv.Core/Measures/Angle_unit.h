#ifndef QV_MEASURES_ANGLE_UNIT_H
#define QV_MEASURES_ANGLE_UNIT_H

#include "Measures/Unit.h"

namespace QV {

// Angles, kept in radians; unit names rad, deg.
class Angle_unit : public Unit {
 public:
  double value;

  Angle_unit();
  Angle_unit* clone() const override;
  double value_in(const Text& name) const override;
  void set_value(double x, const Text& name) override;
  int unit_count() const override;
  const Text& unit_name(int index) const override;
};

}  // namespace QV

#endif
