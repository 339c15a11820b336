#ifndef QV_INTERACTION_HARMONIC_POTENTIAL_H
#define QV_INTERACTION_HARMONIC_POTENTIAL_H

#include "Interaction/Interaction_frame.h"
#include "Measures/Length.h"

namespace QV {

class Atom;

// A plain spring k (L - r0)^2 (kcal/mol; k in kcal/(mol·Å^2), L and r0 in Å) between two atoms, read from the atoms' own positions, or from their
// cache records while both have one (during dynamics). It adds its force to the kits' total force;
// with records also to the records' total and stretch force, where dynamics reads it. No virial.
// The atoms must outlive the spring.
class Harmonic_potential : public Interaction_frame {
 public:
  Harmonic_potential(Atom& first, Atom& second);
  Harmonic_potential(Atom& first, Atom& second, double r0, double k);

  double energy() override;
  // Adds nothing when the atoms coincide: the spring has no direction there.
  void forces() override;
  Text name() const override;

  Atom* first() const { return first_; }
  Atom* second() const { return second_; }
  double k() const { return k_; }
  double r0() const { return r0_; }

 private:
  Atom* first_;
  Atom* second_;
  Length length_;
  double k_ = 1.0;
  double r0_ = 0.0;
};

}  // namespace QV

#endif
