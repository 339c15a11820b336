#ifndef QV_MEASURES_CALCULATION_H
#define QV_MEASURES_CALCULATION_H

namespace QV {

// Marks something that can be evaluated: measures here, simulations and energies elsewhere.
class Calculation {};

}  // namespace QV

#endif
