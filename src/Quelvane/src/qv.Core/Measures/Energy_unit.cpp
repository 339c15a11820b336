/*
 * Lists the energy units for Table_unit, all reckoned from kcal/mol. The two factors of a row are
 * reciprocals: 1 kcal/mol is 4.184 kJ/mol, and 1 kJ/mol is 0.239 kcal/mol.
 */
#include "Measures/Energy_unit.h"

namespace QV {

const Unit_table& Energy_unit::table() {
  static const Unit_table table{"Energy_unit",
                                {{"kcal/mol", 1, 1},
                                 {"kJ/mol", 4.184, 0.2390057361376673},
                                 {"J/mol", 4184, 0.0002390057361376673},
                                 {"Hartrees", 0.001593601, 627.5096463920391},
                                 {"eV", 0.043364115, 23.060542109529965},
                                 {"cm-1", 349.755011, 0.0028591441682017816},
                                 {"K", 503.222717, 0.0019871916871352212}}};
  return table;
}

}  // namespace QV
