#ifndef QV_SIMULATIONS_MASS_H
#define QV_SIMULATIONS_MASS_H

#include "Util/DbC.h"

#include <vector>

namespace QV {

class Atom_group;

// The process-wide mass floor of dynamics (amu) and its switch: light atoms move as if they
// weighed this much, which keeps the fastest motions slow enough for long steps.
extern const double minimum_mass;
extern const bool use_minimum_mass;

// The inverse masses of a group's atoms for dynamics, in group order, computed once so that
// every kick is a multiply.
class Mass : public DbC {
 public:
  explicit Mass(const Atom_group& group);
  ~Mass() override;
  int count() const { return static_cast<int>(inverse_mass.size()); }

  std::vector<double> inverse_mass;
};

}  // namespace QV

#endif
