/*
 * Lists pressure units with factors from pascals and back: setting 1 atm stores 101325.335… Pa,
 * and value_in("atm") multiplies that by 9.8692e-06 to give 1 again.
 */
#include "Measures/Pressure_unit.h"

namespace QV {

const Unit_table& Pressure_unit::table() {
  static const Unit_table table{"Pressure_unit",
                                {{"Pa", 1, 1},
                                 {"kcal/mol*A3", 1.438641922025608e-10, 6.951e9},
                                 {"atm", 9.8692e-06, 101325.33538686013},
                                 {"at", 1.0197e-05, 98068.05923310776},
                                 {"bar", 1e-05, 99999.99999999999},
                                 {"torr", 0.0075006, 133.32266751993174}}};
  return table;
}

}  // namespace QV
