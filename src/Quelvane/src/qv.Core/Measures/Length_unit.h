#ifndef QV_MEASURES_LENGTH_UNIT_H
#define QV_MEASURES_LENGTH_UNIT_H

#include "Measures/Unit.h"

namespace QV {

// Lengths, kept in metres; unit names m, cm, nm, A, bohr.
class Length_unit : public Unit {
 public:
  double value;

  Length_unit();
  Length_unit* clone() const override;
  double value_in(const Text& name) const override;
  void set_value(double x, const Text& name) override;
  int unit_count() const override;
  const Text& unit_name(int index) const override;
};

}  // namespace QV

#endif
