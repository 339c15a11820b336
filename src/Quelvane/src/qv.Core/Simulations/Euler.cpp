/*
 * Each method takes one full drift and one full kick, and they differ in order: Classic drifts
 * before kicking with the old forces, Position evaluates forces after its drift, and Velocity
 * drifts with the kicked velocity.
 */
#include "Simulations/Euler.h"

#include "Simulations/MD_method_lock.h"

namespace QV {

void Classic_Euler::step() {
  Run_lock lock(run());
  list_if_due();
  forces();
  drift(1);
  kick(1);
  ++step_count;
}

void Position_Euler::step() {
  Run_lock lock(run());
  drift(1);
  list_if_due();
  forces();
  kick(1);
  ++step_count;
}

void Velocity_Euler::step() {
  Run_lock lock(run());
  list_if_due();
  forces();
  kick(1);
  drift(1);
  ++step_count;
}

}  // namespace QV
