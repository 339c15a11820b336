#ifndef QV_MEASURES_MEASURE_H
#define QV_MEASURES_MEASURE_H

#include "Measures/Calculation.h"

namespace QV {

// Marks a calculation that measures a model: geometry, mass, temperature, energy.
class Measure : public Calculation {};

}  // namespace QV

#endif
