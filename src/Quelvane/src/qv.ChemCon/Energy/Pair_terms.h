#ifndef QV_ENERGY_PAIR_TERMS_H
#define QV_ENERGY_PAIR_TERMS_H

#include "ChemTools/Force_field_records.h"
#include "ChemTools/Micro_object_type.h"

#include <cmath>

namespace QV {

// e^2/A in kcal/mol, as the all-pairs, conventional and 1-4 terms use it.
constexpr double coulomb_constant = 332.0636;

// A type index that can address the force field's square tables: a stale or foreign index
// counts as no type (0) instead of reading outside them.
inline int table_type(int type) { return type >= 0 && type < Micro_object_type::max_count ? type : 0; }

// The Van der Waals energy (kcal/mol) A/r^12 - B/r^6 of a pair at squared distance r2 (Å^2),
// A in kcal Å^12/mol, B in kcal Å^6/mol.
inline double lennard_jones_energy(const Van_der_Waals_pair& c, double r2) {
  const double r6 = r2 * r2 * r2;
  return c.a / (r6 * r6) - c.b / r6;
}

// g (kcal/(mol·Å^2)) with F_i = g (r_i - r_j) for the Van der Waals energy of the pair at
// squared distance r2 (Å^2).
inline double lennard_jones_force(const Van_der_Waals_pair& c, double r2) {
  const double r6 = r2 * r2 * r2;
  return 6 * (2 * c.a / (r6 * r6) - c.b / r6) / r2;
}

// The same for the Coulomb energy qq / r, qq (kcal Å/mol) holding the constant, the charges (e)
// and 1/dielectric.
inline double coulomb_energy(double qq, double r2) { return qq / std::sqrt(r2); }
inline double coulomb_force(double qq, double r2) { return qq / (r2 * std::sqrt(r2)); }

}  // namespace QV

#endif
