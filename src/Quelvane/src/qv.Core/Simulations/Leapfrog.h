#ifndef QV_SIMULATIONS_LEAPFROG_H
#define QV_SIMULATIONS_LEAPFROG_H

#include "Simulations/Single_step_method.h"

namespace QV {

// The second-order kick-drift integrators.
class Leapfrog : public Single_step_method {
 protected:
  Leapfrog() : Single_step_method(4, 0.5) {}
  // Half a drift, the list when due, the forces, a whole kick, half a drift.
  void position_verlet_step();
};

// Half a drift in the start and in the finish: one step call fewer than the requested steps.
class Position_leapfrog : public Leapfrog {
 public:
  QV_MD_METHOD_NAMES(Position_leapfrog, "Position_leapfrog", "Position leapfrog", "Position leapfrog")
  void start() override;
  void step() override;
  void finish() override;
  int steps(int requested) const override { return requested - 1; }
};

// Half a kick in the start and in the finish: one step call fewer than the requested steps.
class Velocity_leapfrog : public Leapfrog {
 public:
  QV_MD_METHOD_NAMES(Velocity_leapfrog, "Velocity_leapfrog", "Velocity leapfrog", "Velocity leapfrog")
  void start() override;
  void step() override;
  void finish() override;
  int steps(int requested) const override { return requested - 1; }
};

class Position_verlet : public Leapfrog {
 public:
  QV_MD_METHOD_NAMES(Position_verlet, "Position_verlet", "Position Verlet", "Position Verlet")
  void start() override { start_with_forces(); }
  void step() override { position_verlet_step(); }
};

class Velocity_verlet : public Leapfrog {
 public:
  QV_MD_METHOD_NAMES(Velocity_verlet, "Velocity_verlet", "Velocity Verlet", "Velocity Verlet")
  void start() override { start_with_forces(); }
  void step() override;
};

// Position Verlet whose start already makes the first whole step: one step call fewer than the
// requested steps.
class Verlet : public Leapfrog {
 public:
  QV_MD_METHOD_NAMES(Verlet, "Verlet", "Verlet", "Verlet")
  void start() override;
  void step() override { position_verlet_step(); }
  int steps(int requested) const override { return requested - 1; }
};

}  // namespace QV

#endif
