#ifndef QV_SIMULATIONS_EULER_H
#define QV_SIMULATIONS_EULER_H

#include "Simulations/Single_step_method.h"

namespace QV {

// The first-order integrators: one force evaluation, one whole kick and one whole drift a step.
class Euler : public Single_step_method {
 public:
  void start() override { start_with_forces(); }

 protected:
  Euler() : Single_step_method(4, 0.5) {}
};

// Positions move with the old velocities, then the velocities take the forces of the old
// positions.
class Classic_Euler : public Euler {
 public:
  QV_MD_METHOD_NAMES(Classic_Euler, "Classic_Euler", "Classic Euler", "Euler")
  void step() override;
};

class Position_Euler : public Euler {
 public:
  QV_MD_METHOD_NAMES(Position_Euler, "Position_Euler", "Position Euler", "Euler-P")
  void step() override;
};

class Velocity_Euler : public Euler {
 public:
  QV_MD_METHOD_NAMES(Velocity_Euler, "Velocity_Euler", "Velocity Euler", "Euler-V")
  void step() override;
};

}  // namespace QV

#endif
