#ifndef QV_MEASURES_TEMPERATURE_H
#define QV_MEASURES_TEMPERATURE_H

#include "Measures/Function.h"

namespace QV {

class Atom_group;

// The kinetic temperature (kelvin) of a group from its moving atoms' dynamics masses and
// velocities, with the motion of their mass centre removed (three degrees of freedom fewer).
// Frozen atoms count neither in the energy nor in the degrees of freedom. Fewer than two moving
// atoms have no internal motion: their temperature is 0. The group must outlive the measure.
class Temperature : public Function {
 public:
  explicit Temperature(Atom_group& group) : group_(group) {}
  double value() const override;

 private:
  Atom_group& group_;
};

}  // namespace QV

#endif
