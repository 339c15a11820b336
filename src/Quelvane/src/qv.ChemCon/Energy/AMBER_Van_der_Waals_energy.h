#ifndef QV_ENERGY_AMBER_VAN_DER_WAALS_ENERGY_H
#define QV_ENERGY_AMBER_VAN_DER_WAALS_ENERGY_H

#include "Energy/Energy.h"
#include "Measures/Length.h"

namespace QV {

class Atom;

// The Lennard-Jones pair A/r^12 - B/r^6 between two atoms, A in kcal A^12/mol, B in
// kcal A^6/mol. The atoms must outlive the term.
class AMBER_Van_der_Waals_energy : public Van_der_Waals_Energy {
 public:
  AMBER_Van_der_Waals_energy(const Atom& atom1, const Atom& atom2, double a, double b);

  double energy() const override;

  double a() const { return a_; }
  double b() const { return b_; }

 private:
  double a_;
  double b_;
  Length length_;
};

// A pair three bonds apart (1-4), whose Lennard-Jones energy the force field scales by the
// factor scale (no unit).
class AMBER_Van_der_Waals_scaled_energy : public AMBER_Van_der_Waals_energy {
 public:
  AMBER_Van_der_Waals_scaled_energy(const Atom& atom1, const Atom& atom2, double a, double b, double scale)
      : AMBER_Van_der_Waals_energy(atom1, atom2, a, b), scale_(scale) {}

  double energy() const override;

  double scale() const { return scale_; }

 private:
  double scale_;
};

}  // namespace QV

#endif
