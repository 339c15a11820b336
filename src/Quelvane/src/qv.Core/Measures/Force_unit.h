#ifndef QV_MEASURES_FORCE_UNIT_H
#define QV_MEASURES_FORCE_UNIT_H

#include "Measures/Table_unit.h"

namespace QV {

// Forces, kept in kcal/mol per angstrom; unit names kcal/mol*A, N.
class Force_unit : public Table_unit<Force_unit> {
 public:
  Force_unit() { set_display_unit("kcal/mol*A"); }
  Force_unit* clone() const override { return copy(); }
  static const Unit_table& table();
};

}  // namespace QV

#endif
