#ifndef QV_MEASURES_LENGTH_H
#define QV_MEASURES_LENGTH_H

#include "Measures/Function.h"

namespace QV {

class Point_3D;

// The distance between two points, read from the points on every call.
// The points must outlive the measure.
class Length : public Function {
 public:
  Length(const Point_3D& first, const Point_3D& second) : first_(first), second_(second) {}

  double value() const override;
  // Without the square root, for comparisons and harmonic terms.
  virtual double squared_value() const;

 private:
  const Point_3D& first_;
  const Point_3D& second_;
};

}  // namespace QV

#endif
