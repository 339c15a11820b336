#ifndef QV_ENERGY_AMBER_BOND_ENERGY_H
#define QV_ENERGY_AMBER_BOND_ENERGY_H

#include "Energy/Energy.h"
#include "Measures/Bond_length.h"

namespace QV {

class Atom;

// Harmonic bond stretching k (r - r0)^2, k in kcal/(mol A^2), r0 in A.
// The atoms must outlive the term.
class AMBER_bond_energy : public Bond_energy {
 public:
  AMBER_bond_energy(const Atom& atom1, const Atom& atom2, double k, double r0)
      : length_(atom1, atom2), k_(k), r0_(r0) {}

  double energy() const override;

  double k() const { return k_; }
  double r0() const { return r0_; }

 private:
  Bond_length length_;
  double k_;
  double r0_;
};

}  // namespace QV

#endif
