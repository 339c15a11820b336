#ifndef QV_MEASURES_CHARGE_UNIT_H
#define QV_MEASURES_CHARGE_UNIT_H

#include "Measures/Table_unit.h"

namespace QV {

// Electric charges, kept in electron charges; unit names electron, C, Fr.
class Charge_unit : public Table_unit<Charge_unit> {
 public:
  Charge_unit() { set_display_unit("electron"); }
  Charge_unit* clone() const override { return copy(); }
  static const Unit_table& table();
};

}  // namespace QV

#endif
