#ifndef QV_MEASURES_DIPOLE_MOMENT_UNIT_H
#define QV_MEASURES_DIPOLE_MOMENT_UNIT_H

#include "Measures/Unit.h"

namespace QV {

// Dipole moments, kept in debyes; unit names D, Cm.
class Dipole_moment_unit : public Unit {
 public:
  double value;

  Dipole_moment_unit();
  Dipole_moment_unit* clone() const override;
  double value_in(const Text& name) const override;
  void set_value(double x, const Text& name) override;
  int unit_count() const override;
  const Text& unit_name(int index) const override;
};

}  // namespace QV

#endif
