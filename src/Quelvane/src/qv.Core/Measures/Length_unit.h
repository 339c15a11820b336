#ifndef QV_MEASURES_LENGTH_UNIT_H
#define QV_MEASURES_LENGTH_UNIT_H

#include "Measures/Table_unit.h"

namespace QV {

// Lengths, kept in metres; unit names m, cm, nm, A, bohr.
class Length_unit : public Table_unit<Length_unit> {
 public:
  Length_unit() { set_display_unit("A"); }
  Length_unit* clone() const override { return copy(); }
  static const Unit_table& table();
};

}  // namespace QV

#endif
