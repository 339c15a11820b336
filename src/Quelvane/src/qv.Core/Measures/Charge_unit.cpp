#include "Measures/Charge_unit.h"

namespace QV {

const Unit_table& Charge_unit::table() {
  // One coulomb is 2997924580 franklin (statcoulomb), so one electron charge is about 4.8e-10 Fr.
  static const Unit_table table{"Charge_unit",
                                {{"electron", 1, 1},
                                 {"C", 1.6021764874e-19, 6.241509645562159e18},
                                 {"Fr", 4.80320427307452e-10, 2081943517.5924804}}};
  return table;
}

}  // namespace QV
