/*
 * Lists the force units for Table_unit; the two factors of each row are reciprocals, 1 kcal/mol*A
 * being 6.951e-11 N.
 */
#include "Measures/Force_unit.h"

namespace QV {

const Unit_table& Force_unit::table() {
  static const Unit_table table{"Force_unit",
                                {{"kcal/mol*A", 1, 1},
                                 {"N", 6.951e-11, 14386419220.256079}}};
  return table;
}

}  // namespace QV
