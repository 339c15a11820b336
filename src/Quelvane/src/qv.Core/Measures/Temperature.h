#ifndef QV_MEASURES_TEMPERATURE_H
#define QV_MEASURES_TEMPERATURE_H

#include "Measures/Function.h"

namespace QV {

class Atom_group;

// The kinetic temperature (kelvin) of a group from its atoms' dynamics masses and velocities,
// with the motion of the mass centre removed (three degrees of freedom fewer). A group of fewer
// than two atoms has no internal motion: its temperature is 0. The group must outlive the measure.
class Temperature : public Function {
 public:
  explicit Temperature(Atom_group& group) : group_(group) {}
  double value() const override;

 private:
  Atom_group& group_;
};

}  // namespace QV

#endif
