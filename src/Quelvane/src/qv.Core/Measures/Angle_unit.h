#ifndef QV_MEASURES_ANGLE_UNIT_H
#define QV_MEASURES_ANGLE_UNIT_H

#include "Measures/Table_unit.h"

namespace QV {

// Angles, kept in radians; unit names rad, deg.
class Angle_unit : public Table_unit<Angle_unit> {
 public:
  Angle_unit() { set_display_unit("rad"); }
  Angle_unit* clone() const override { return copy(); }
  static const Unit_table& table();
};

}  // namespace QV

#endif
