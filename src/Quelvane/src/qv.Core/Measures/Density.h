#ifndef QV_MEASURES_DENSITY_H
#define QV_MEASURES_DENSITY_H

#include "Measures/Function.h"

namespace QV {

class Model;

// The mass density (g/cm3) of a model in its periodic box, from the atoms' plain masses; 0 when
// the boundary conditions are not "Box" or the box has no volume. The model must outlive the
// measure.
class Density : public Function {
 public:
  explicit Density(Model& model) : model_(model) {}
  double value() const override;

 private:
  Model& model_;
};

}  // namespace QV

#endif
