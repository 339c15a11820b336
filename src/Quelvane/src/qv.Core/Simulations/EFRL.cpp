/*
 * Each step holds the run lock and makes four force evaluations. Example for VEFRL: its kicks sum
 * to x + c + (1 - 2(c + x)) + c + x = 1, and its drifts sum to 1 - 2l + 2l = 1, so one full step
 * passes.
 */
#include "Simulations/EFRL.h"

#include "Simulations/MD_method_lock.h"

namespace QV {

void VEFRL::step() {
  Run_lock lock(run());
  const double x = xi(), l = lambda(), c = chi();
  kick(x);
  drift((1 - 2 * l) / 2);
  list_if_due();
  forces();
  kick(c);
  drift(l);
  forces();
  kick(1 - 2 * (c + x));
  drift(l);
  forces();
  kick(c);
  drift((1 - 2 * l) / 2);
  forces();
  kick(x);
  ++step_count;
}

void PEFRL::step() {
  Run_lock lock(run());
  const double x = xi(), l = lambda(), c = chi();
  drift(x);
  list_if_due();
  forces();
  kick((1 - 2 * l) / 2);
  drift(c);
  forces();
  kick(l);
  drift(1 - 2 * (c + x));
  forces();
  kick(l);
  drift(c);
  forces();
  kick((1 - 2 * l) / 2);
  drift(x);
  ++step_count;
}

}  // namespace QV
