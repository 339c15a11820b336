/*
 * Lists the angle units that Table_unit converts with. The two factors of a row are reciprocals: 1
 * rad is 57.2958 deg.
 */
#include "Measures/Angle_unit.h"

namespace QV {

const Unit_table& Angle_unit::table() {
  static const Unit_table table{"Angle_unit",
                                {{"rad", 1, 1},
                                 {"deg", 57.29577951308232, 0.017453292519943295}}};
  return table;
}

}  // namespace QV
