/*
 * Lists the dipole units for Table_unit; the factors of each row are reciprocals, so 1 D is
 * 3.33564e-30 Cm.
 */
#include "Measures/Dipole_moment_unit.h"

namespace QV {

const Unit_table& Dipole_moment_unit::table() {
  static const Unit_table table{"Dipole_moment_unit",
                                {{"D", 1, 1},
                                 {"Cm", 3.33564e-30, 2.9979254355985658e29}}};
  return table;
}

}  // namespace QV
