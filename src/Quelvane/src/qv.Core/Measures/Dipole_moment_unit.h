#ifndef QV_MEASURES_DIPOLE_MOMENT_UNIT_H
#define QV_MEASURES_DIPOLE_MOMENT_UNIT_H

#include "Measures/Table_unit.h"

namespace QV {

// Dipole moments, kept in debyes; unit names D, Cm.
class Dipole_moment_unit : public Table_unit<Dipole_moment_unit> {
 public:
  Dipole_moment_unit() { set_display_unit("D"); }
  Dipole_moment_unit* clone() const override { return copy(); }
  static const Unit_table& table();
};

}  // namespace QV

#endif
