#ifndef QV_SIMULATIONS_MAXWELL_BOLTZMANN_H
#define QV_SIMULATIONS_MAXWELL_BOLTZMANN_H

#include <cstdint>

namespace QV {

class Atom_group;
class Mersenne_twister;
class Temperature_unit;

constexpr std::uint32_t velocity_random_seed = 156416;

// The process-wide generator of initial velocities, seeded with velocity_random_seed when first used, so that
// a fresh program run always draws the same velocities.
Mersenne_twister& velocity_random_generator();

// One standard normal deviate from the process-wide generator (polar method; of each accepted
// pair only the first deviate is kept).
double gaussian_random();

// Gives every atom of the group a velocity drawn from the Maxwell-Boltzmann distribution at the
// temperature (dynamics masses, A per AKMA time unit), then removes the group's centre-of-mass
// motion. The kinetic temperature is near the target but not rescaled to it.
void set_maxwell_boltzmann_velocities(Atom_group& group, const Temperature_unit& temperature);

}  // namespace QV

#endif
