/*
 * Draws initial atom velocities. One lazily seeded generator feeds a polar-method normal deviate.
 * set_maxwell_boltzmann_velocities scales that deviate per atom by sqrt(kT/m), then subtracts the
 * mass-weighted mean velocity of the moving atoms. Every draw goes through the one static
 * generator, so the velocities a call produces depend on how many deviates were drawn earlier in
 * the process.
 */
#include "Simulations/Maxwell_boltzmann.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Atom_group.h"
#include "Geometry/Vector_3D_impl.h"
#include "Measures/AKMA_System_of_Units.h"
#include "Measures/Temperature_unit.h"
#include "Simulations/Mersenne_twister.h"

#include <cmath>

namespace QV {

namespace {

// An output scaled to [-1, 1], both ends possible.
double uniform_deviate() { return velocity_random_generator().next() * 4.656612874161595e-10 - 1; }

}  // namespace

Mersenne_twister& velocity_random_generator() {
  // Function-local static: it is built on the first call, so the seed is applied once per process
  // and every later call continues the same sequence.
  static Mersenne_twister generator(velocity_random_seed);
  return generator;
}

double gaussian_random() {
  double u, s;
  do {
    u = uniform_deviate();
    const double v = uniform_deviate();
    s = u * u + v * v;
  } while (s >= 1 || s == 0);
  return u * std::sqrt(-2 * std::log(s) / s);
}

void set_maxwell_boltzmann_velocities(Atom_group& group, const Temperature_unit& temperature) {
  require_positive_temperature(temperature);
  const AKMA_System_of_Units& units = AKMA_System_of_Units::instance();
  // kT in the system's energy units: the gas constant times the temperature converted to system
  // units. Each velocity component then has variance kT/m.
  const double kT = units.gas_constant() * units.to_system(temperature);
  const int n = group.atom_count();
  // A frozen atom does not move: it takes no velocity and no share of the momentum.
  for (int i = 0; i < n; ++i) {
    Atom& atom = group.atom(i);
    if (atom.kit().is_frozen()) {
      atom.kit().set_velocity(0, 0, 0);
      continue;
    }
    // Example: kT = 0.6 and dynamics mass 12 give sigma = sqrt(0.05) ≈ 0.224 per component.
    const double sigma = std::sqrt(kT / atom.dynamics_mass());
    const double x = sigma * gaussian_random();
    const double y = sigma * gaussian_random();
    const double z = sigma * gaussian_random();
    atom.kit().set_velocity(x, y, z);
  }
  double px = 0, py = 0, pz = 0, mass = 0;
  for (int i = 0; i < n; ++i) {
    const Atom& atom = group.atom(i);
    if (atom.kit().is_frozen()) continue;
    const double m = atom.dynamics_mass();
    const Vector_3D_impl& v = atom.kit().velocity();
    px += m * v.x();
    py += m * v.y();
    pz += m * v.z();
    mass += m;
  }
  // With no moving atoms the summed mass is zero and the division below would have no value.
  // Frozen atoms keep the zero velocity set above.
  if (n == 0 || mass == 0) return;
  for (int i = 0; i < n; ++i) {
    Atom_kit& kit = group.atom(i).kit();
    if (kit.is_frozen()) continue;
    const Vector_3D_impl& v = kit.velocity();
    // Subtracting P/M from each moving atom brings the moving atoms' total momentum to zero. This
    // lowers the kinetic energy slightly below what was drawn.
    kit.set_velocity(v.x() - px / mass, v.y() - py / mass, v.z() - pz / mass);
  }
}

}  // namespace QV
