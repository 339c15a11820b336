#ifndef QV_MEASURES_RMS_GRADIENT_H
#define QV_MEASURES_RMS_GRADIENT_H

#include "Measures/Function.h"

namespace QV {

class Atom_group;

// The root-mean-square force per Cartesian component (kcal/mol/angstrom) over the atoms' force
// vectors; 0 for a group without atoms. The group must outlive the measure.
class RMS_gradient : public Function {
 public:
  explicit RMS_gradient(Atom_group& group) : group_(group) {}
  double value() const override;

 private:
  Atom_group& group_;
};

}  // namespace QV

#endif
