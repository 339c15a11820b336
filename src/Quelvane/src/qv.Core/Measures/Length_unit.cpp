/*
 * Lists the length units for Table_unit, kept in metres; the factors of a row are reciprocals, 1 m
 * being 1e10 A.
 */
#include "Measures/Length_unit.h"

namespace QV {

const Unit_table& Length_unit::table() {
  static const Unit_table table{"Length_unit",
                                {{"m", 1, 1},
                                 {"cm", 100, 0.01},
                                 {"nm", 1e9, 1e-9},
                                 {"A", 1e10, 1e-10},
                                 {"bohr", 18897259877.218678, 5.2917724924e-11}}};
  return table;
}

}  // namespace QV
