#ifndef QV_ENERGY_AMBER_TORSION_ENERGY_H
#define QV_ENERGY_AMBER_TORSION_ENERGY_H

#include "ChemTools/Force_field_records.h"
#include "Energy/Energy.h"
#include "Measures/Torsion_angle.h"

namespace QV {

class Atom;

// The Fourier series of a proper torsion about atom2-atom3: the sum over the terms of
// (1 + cos(n phi - delta)) V / divider, in kcal/mol: the barrier V in kcal/mol, the torsion phi
// and the phase delta in rad, the periodicity n and the divider whole numbers. The terms belong to the force field (null when it has
// none for these types, which gives 0); they and the atoms must outlive this term.
class AMBER_torsion_energy : public Dihedral_energy {
 public:
  AMBER_torsion_energy(const Atom& atom1, const Atom& atom2, const Atom& atom3, const Atom& atom4,
                       const Torsion_terms* terms)
      : terms_(terms), angle_(atom1, atom2, atom3, atom4) {}

  double energy() const override;

  const Torsion_terms* terms() const { return terms_; }

 private:
  const Torsion_terms* terms_;
  Torsion_angle angle_;
};

}  // namespace QV

#endif
