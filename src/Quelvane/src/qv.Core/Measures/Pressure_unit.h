#ifndef QV_MEASURES_PRESSURE_UNIT_H
#define QV_MEASURES_PRESSURE_UNIT_H

#include "Measures/Table_unit.h"

namespace QV {

// Pressures, kept in pascals; unit names Pa, kcal/mol*A3, atm, at, bar, torr.
class Pressure_unit : public Table_unit<Pressure_unit> {
 public:
  Pressure_unit() { set_display_unit("Pa"); }
  Pressure_unit* clone() const override { return copy(); }
  static const Unit_table& table();
};

}  // namespace QV

#endif
