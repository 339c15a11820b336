#ifndef QV_MEASURES_FUNCTION_H
#define QV_MEASURES_FUNCTION_H

#include "Measures/Measure.h"

namespace QV {

// A measure that gives one number, computed anew from what it refers to on every call, in the
// model's internal units (angstrom, radian, amu). Measures are small values made by the code
// that needs them; none is deleted through this face, so the destructor is not virtual.
class Function : public Measure {
 public:
  virtual double value() const = 0;

 protected:
  Function() = default;
  Function(const Function&) = default;
  Function& operator=(const Function&) = default;
  ~Function() = default;
};

}  // namespace QV

#endif
