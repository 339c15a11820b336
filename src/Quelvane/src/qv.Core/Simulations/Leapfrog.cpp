/*
 * Provides the kick-drift integrators, each step run under a Run_lock. The forces come between
 * kicks and drifts whose fractions add to one whole drift and one whole kick per step. Position
 * and velocity leapfrog move half a drift or half a kick into start and finish, and Verlet makes a
 * whole first step in start.
 */
#include "Simulations/Leapfrog.h"

#include "Simulations/MD_method_lock.h"

namespace QV {

void Position_leapfrog::start() {
  Run_lock lock(run());
  MD_method::start();
  list();
  // From here on, the positions lead the velocities by half a step.
  drift(0.5);
}

void Position_leapfrog::step() {
  Run_lock lock(run());
  list_if_due();
  forces();
  kick(1);
  drift(1);
  ++step_count;
}

void Position_leapfrog::finish() {
  {
    Run_lock lock(run());
    forces();
    kick(1);
    drift(0.5);
  }
  MD_method::finish();
}

void Velocity_leapfrog::start() {
  Run_lock lock(run());
  start_with_forces();
  kick(0.5);
}

void Velocity_leapfrog::step() {
  Run_lock lock(run());
  drift(1);
  list_if_due();
  forces();
  kick(1);
  ++step_count;
}

void Velocity_leapfrog::finish() {
  {
    Run_lock lock(run());
    drift(1);
    forces();
    kick(0.5);
  }
  MD_method::finish();
}

void Leapfrog::position_verlet_step() {
  Run_lock lock(run());
  drift(0.5);
  list_if_due();
  forces();
  kick(1);
  drift(0.5);
  ++step_count;
}

void Velocity_verlet::step() {
  Run_lock lock(run());
  kick(0.5);
  drift(1);
  list_if_due();
  forces();
  kick(0.5);
  ++step_count;
}

void Verlet::start() {
  Run_lock lock(run());
  MD_method::start();
  list();
  drift(0.5);
  forces();
  kick(1);
  drift(0.5);
}


}  // namespace QV
