#ifndef QV_INTERACTION_DISTANCE_RESTRAINT_H
#define QV_INTERACTION_DISTANCE_RESTRAINT_H

#include "Interaction/Interaction_frame.h"

namespace QV {

class Atom;

// Holds two atoms near a target distance r_eqv (Å): the penalty K e^2 / (e + 1 Å) of the
// deviation e (Å) grows quadratically near the target and linearly far from it, K in
// kcal/(mol·Å), the energy in kcal/mol. New restraints are made by the
// registered prototype. The forces are read from and added to the atoms' cache records, which
// the model's force-field interaction fills in the same evaluation; without records it adds none.
class Distance_restraint : public Interaction_frame {
 public:
  // The prototype: no atoms, target and force constant 0.
  Distance_restraint() = default;
  Distance_restraint(Atom& first, Atom& second, double r_eqv, double k);

  // A new restraint on the two atoms; the third argument is ignored. The caller owns it.
  Distance_restraint* create(Atom& first, Atom& second, const void* ignored, double r_eqv, double k) const;

  // Fails for the prototype, which holds no atoms.
  double energy() override;
  // Adds the restraint force to both atoms' kits and cache records (force and stretch force).
  // Adds nothing when an atom has no live record or the deviation is below machine precision.
  void forces() override;
  Text name() const override;

  // The restrained atoms; null for the prototype.
  Atom* first() const { return first_; }
  Atom* second() const { return second_; }
  double r_eqv() const { return r_eqv_; }
  void set_target(double r_eqv, double k) {
    r_eqv_ = r_eqv;
    k_ = k;
  }
  double k() const { return k_; }

 private:
  Atom* first_ = nullptr;
  Atom* second_ = nullptr;
  double r_eqv_ = 0;
  double k_ = 0;
};

}  // namespace QV

#endif
