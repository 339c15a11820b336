#ifndef QV_SIMULATIONS_MASS_H
#define QV_SIMULATIONS_MASS_H

#include "Util/DbC.h"

#include <vector>

namespace QV {

class Atom_group;

// The inverse masses of a group's atoms for dynamics, in group order, computed once so that
// every kick is a multiply. They are the atoms' dynamics masses, so the floor of light atoms
// (Atom/Minimum_mass.h) applies as it stands when the table is made.
class Mass : public DbC {
 public:
  explicit Mass(const Atom_group& group);
  ~Mass() override;
  int count() const { return static_cast<int>(inverse_mass.size()); }

  std::vector<double> inverse_mass;
};

}  // namespace QV

#endif
