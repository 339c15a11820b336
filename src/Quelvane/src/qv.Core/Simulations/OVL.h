#ifndef QV_SIMULATIONS_OVL_H
#define QV_SIMULATIONS_OVL_H

#include "Simulations/Single_step_method.h"

namespace QV {

// The optimized Verlet-like integrators: two force evaluations per step, split by xi.
class OVL : public Single_step_method {
 public:
  void start() override { start_with_forces(); }
  virtual double xi() const { return 0.1931833275037836; }

 protected:
  OVL() : Single_step_method(2, 0.5) {}
};

class OPVL : public OVL {
 public:
  QV_MD_METHOD_NAMES(OPVL, "OPVL", "Optimized Position Verlet-Like", "OPVL")
  void step() override;
};

class OVVL : public OVL {
 public:
  QV_MD_METHOD_NAMES(OVVL, "OVVL", "Optimized Velocity Verlet-Like", "OVVL")
  void step() override;
};

}  // namespace QV

#endif
