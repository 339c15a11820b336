/*
 * Lists the mass units for Table_unit; the factors of a row are reciprocals, 1 amu being
 * 1.6605402e-27 kg.
 */
#include "Measures/Mass_unit.h"

namespace QV {

const Unit_table& Mass_unit::table() {
  static const Unit_table table{"Mass_unit",
                                {{"amu", 1, 1},
                                 {"kg", 1.6605402e-27, 6.02213665167516e26},
                                 {"me", 1822.8899508513343, 0.0005485794682959196}}};
  return table;
}

}  // namespace QV
