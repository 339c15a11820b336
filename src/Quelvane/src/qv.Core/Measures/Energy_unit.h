#ifndef QV_MEASURES_ENERGY_UNIT_H
#define QV_MEASURES_ENERGY_UNIT_H

#include "Measures/Table_unit.h"

namespace QV {

// Energies, kept in kcal/mol; unit names kcal/mol, kJ/mol, J/mol, Hartrees, eV, cm-1, K.
class Energy_unit : public Table_unit<Energy_unit> {
 public:
  Energy_unit() { set_display_unit("kcal/mol"); }
  Energy_unit* clone() const override { return copy(); }
  static const Unit_table& table();
};

}  // namespace QV

#endif
