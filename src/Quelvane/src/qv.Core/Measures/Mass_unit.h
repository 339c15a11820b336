#ifndef QV_MEASURES_MASS_UNIT_H
#define QV_MEASURES_MASS_UNIT_H

#include "Measures/Table_unit.h"

namespace QV {

// Masses, kept in atomic mass units; unit names amu, kg, me.
class Mass_unit : public Table_unit<Mass_unit> {
 public:
  Mass_unit() { set_display_unit("amu"); }
  Mass_unit* clone() const override { return copy(); }
  static const Unit_table& table();
};

}  // namespace QV

#endif
