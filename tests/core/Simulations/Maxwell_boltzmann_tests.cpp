/*
 * Checks the random sources behind the initial velocities and the velocities themselves. The
 * project's Mersenne twister must match std::mt19937 output for output. The shared velocity
 * generator must start from its fixed seed and feed polar-method Gaussian deviates.
 * set_maxwell_boltzmann_velocities must give each axis a variance of kT over the dynamics mass and
 * leave no net momentum. Gas models come from the Dynamics_fixture helpers new_model and add_gas.
 */
#include "Measures/AKMA_System_of_Units.h"
#include "Measures/Temperature.h"
#include "Measures/Temperature_unit.h"
#include "Simulations/Maxwell_boltzmann.h"
#include "Simulations/Mersenne_twister.h"
#include "core/Simulations/Dynamics_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class Velocities : public km_test::Dynamics_fixture {};

TEST(Mersenne_twister, gives_the_standard_sequence_across_regenerations) {
  for (const std::uint32_t seed : {156416u, 1966u, 5489u}) {
    QV::Mersenne_twister ours(seed);
    std::mt19937 standard(seed);
    // Three times the state size plus seven outputs, so the draws after each refill of the state
    // are compared as well.
    for (int i = 0; i < 3 * QV::Mersenne_twister::state_size + 7; ++i)
      ASSERT_EQ(ours.next(), standard()) << "seed " << seed << " output " << i;
  }
}

TEST(Mersenne_twister, the_velocity_generator_starts_from_156416_and_draws_polar_deviates) {
  EXPECT_EQ(QV::velocity_random_seed, 156416u);
  // The deviates follow the generator they read: reproduce the next ones from a copy of it.
  QV::Mersenne_twister copy = QV::velocity_random_generator();
  for (int k = 0; k < 50; ++k) {
    double u, s;
    do {
      u = copy.next() * 4.656612874161595e-10 - 1;
      const double v = copy.next() * 4.656612874161595e-10 - 1;
      s = u * u + v * v;
    } while (s >= 1 || s == 0);
    EXPECT_EQ(QV::gaussian_random(), u * std::sqrt(-2 * std::log(s) / s)) << k;
  }
  // The uniform numbers of the thermostats span [0, 1] with both ends.
  QV::Mersenne_twister fresh(1966);
  std::mt19937 standard(1966);
  EXPECT_EQ(fresh.uniform(), standard() / 4294967295.0);
}

TEST_F(Velocities, match_kT_over_m_with_the_mass_floor_and_no_centre_of_mass_motion) {
  QV::Temperature_unit t;
  t.value = 300;
  const double kT = QV::AKMA_System_of_Units::instance().gas_constant() * 300;
  for (const char* element : {"C", "H"}) {
    std::unique_ptr<QV::Model> m = new_model("T");
    const int n = 20000;
    add_gas(*m, n, element);
    QV::set_maxwell_boltzmann_velocities(*m, t);
    const double mass = m->atom(0).dynamics_mass();
    // Hydrogen's dynamics mass is raised to the 10 amu floor while carbon keeps its own mass; the
    // variance check divides by this dynamics mass.
    EXPECT_EQ(mass, element[0] == 'H' ? 10.0 : m->atom(0).mass());
    double sum[3] = {0, 0, 0}, square[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
      const QV::Vector_3D_impl& v = m->atom(i).kit().velocity();
      const double c[3] = {v.x(), v.y(), v.z()};
      for (int k = 0; k < 3; ++k) {
        sum[k] += c[k];
        square[k] += c[k] * c[k];
      }
    }
    const double sigma2 = kT / mass;
    for (int k = 0; k < 3; ++k) {
      // Every atom of the gas has the same mass, so zero total momentum also means a mean velocity
      // of zero on each axis, up to rounding.
      EXPECT_NEAR(sum[k] / n, 0.0, 1e-12 * std::sqrt(sigma2)) << element;
      // The sample variance of n normal numbers has a relative deviation of sqrt(2/n) = 1%.
      EXPECT_NEAR(square[k] / n / sigma2, 1.0, 0.04) << element << " axis " << k;
    }
    EXPECT_NEAR(QV::Temperature(*m).value(), 300.0, 300 * 0.03);
    const std::array<double, 3> p = momentum(*m);
    for (double c : p) EXPECT_NEAR(c, 0.0, 1e-9);
  }
}

TEST_F(Velocities, a_single_atom_ends_at_rest_and_an_empty_group_is_left_alone) {
  QV::Temperature_unit t;
  t.value = 500;
  std::unique_ptr<QV::Model> one = new_model("T");
  add_gas(*one, 1);
  QV::set_maxwell_boltzmann_velocities(*one, t);
  const QV::Vector_3D_impl& v = one->atom(0).kit().velocity();
  // With a single atom, removing the centre-of-mass motion takes away its whole velocity.
  EXPECT_NEAR(std::fabs(v.x()) + std::fabs(v.y()) + std::fabs(v.z()), 0.0, 1e-15);
  std::unique_ptr<QV::Model> none = new_model("T");
  // An empty model must go through without failing and stay empty.
  QV::set_maxwell_boltzmann_velocities(*none, t);
  EXPECT_EQ(none->atom_count(), 0);
}

}  // namespace
