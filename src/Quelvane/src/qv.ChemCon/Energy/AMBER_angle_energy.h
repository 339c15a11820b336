#ifndef QV_ENERGY_AMBER_ANGLE_ENERGY_H
#define QV_ENERGY_AMBER_ANGLE_ENERGY_H

#include "Energy/Energy.h"
#include "Measures/Valent_angle.h"

namespace QV {

class Atom;

// Harmonic angle bending k (theta - theta0)^2 at atom2, k in kcal/(mol rad^2), theta0 in rad.
// The atoms must outlive the term.
class AMBER_angle_energy : public Angle_energy {
 public:
  AMBER_angle_energy(const Atom& atom1, const Atom& atom2, const Atom& atom3, double k, double theta0)
      : angle_(atom1, atom2, atom3), k_(k), theta0_(theta0) {}

  double energy() const override;

  double k() const { return k_; }
  double theta0() const { return theta0_; }

 private:
  Valent_angle angle_;
  double k_;
  double theta0_;
};

}  // namespace QV

#endif
