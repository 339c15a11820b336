/*
 * OPVL drifts by xi, 1 - 2xi and xi around two half kicks. OVVL kicks by xi, 1 - 2xi and xi around
 * two half drifts. Both evaluate forces twice per step.
 */
#include "Simulations/OVL.h"

#include "Simulations/MD_method_lock.h"

namespace QV {

void OPVL::step() {
  Run_lock lock(run());
  const double x = xi();
  drift(x);
  list_if_due();
  forces();
  kick(0.5);
  drift(1 - 2 * x);
  forces();
  kick(0.5);
  drift(x);
  ++step_count;
}

void OVVL::step() {
  Run_lock lock(run());
  const double x = xi();
  list_if_due();
  kick(x);
  drift(0.5);
  forces();
  kick(1 - 2 * x);
  drift(0.5);
  forces();
  kick(x);
  ++step_count;
}

}  // namespace QV
