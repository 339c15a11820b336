#include "Measures/AKMA_System_of_Units.h"
#include "Measures/Charge_unit.h"
#include "Measures/Duration_unit.h"
#include "Measures/Energy_unit.h"
#include "Measures/Force_unit.h"
#include "Measures/Length_unit.h"
#include "Measures/Mass_unit.h"
#include "Measures/Pressure_unit.h"
#include "Measures/SI_System_of_Units.h"
#include "Measures/Temperature_unit.h"

#include "Util/Flaw.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>

using namespace QV;

// Expected values below were evaluated with python3. "CODATA" values use the 2018 constants
// typed in: N_A = 6.02214076e23, k_B = 1.380649e-23 J/K, 1 kcal = 4184 J; the engine's own
// rounded factors are exact in their cases, and the physical value is checked within the
// difference those roundings make.

TEST(AKMA_System_of_Units, constants) {
  const System_of_Units& akma = AKMA_System_of_Units::instance();
  EXPECT_EQ(&akma, &AKMA_System_of_Units::instance());
  EXPECT_EQ(akma.gas_constant(), 0.001987191);
  // 0.001987191 * 1.6605387823355092e-24
  EXPECT_DOUBLE_EQ(akma.Boltzmann_constant(), 3.299807723408083e-27);
  // CODATA: k_B / 4184 = 3.299830305927343e-27 kcal/K; R / 4184 = 0.0019872042586408316 kcal/(mol K)
  EXPECT_NEAR(akma.Boltzmann_constant(), 3.299830305927343e-27, 3.3e-27 * 1e-5);
  EXPECT_NEAR(akma.gas_constant(), 0.0019872042586408316, 0.002 * 1e-5);
}

TEST(SI_System_of_Units, constants) {
  SI_System_of_Units si;
  // The engine's values are of the 2006 adjustment, about 1e-6 from today's.
  EXPECT_NEAR(si.Boltzmann_constant(), 1.380649e-23, 1.38e-23 * 2e-6);
  EXPECT_NEAR(si.gas_constant(), 1.380649e-23 * 6.02214076e23, 8.3 * 2e-6);
}

TEST(AKMA_System_of_Units, converts_to_working_units) {
  const System_of_Units& akma = AKMA_System_of_Units::instance();
  Length_unit length;
  length.set_value(1, "A");
  EXPECT_EQ(akma.to_system(length), 1);

  Duration_unit duration;
  duration.value = 0.04888;
  EXPECT_NEAR(akma.to_system(duration), 1, 1e-12);
  // CODATA AKMA time unit: sqrt(1e-20 m^2 * 1.66053906660e-27 kg / (4184 J / N_A)) = 0.048888 ps
  duration.value = 0.0488882;
  EXPECT_NEAR(akma.to_system(duration), 1, 2e-4);

  Pressure_unit pressure;
  pressure.value = 101325;
  // 101325 * 1.438641922025608e-10; CODATA: 101325 / (4184 / N_A / 1e-30) = 1.4583972574259085e-05
  EXPECT_DOUBLE_EQ(akma.to_system(pressure), 1.4577039274924472e-05);
  EXPECT_NEAR(akma.to_system(pressure), 1.4583972574259085e-05, 1.46e-5 * 5e-4);

  Energy_unit energy;
  energy.set_value(1, "Hartrees");
  EXPECT_EQ(akma.to_system(energy), energy.value);
  Mass_unit mass;
  mass.value = 12.011;
  EXPECT_EQ(akma.to_system(mass), 12.011);
  Charge_unit charge;
  charge.value = -0.834;
  EXPECT_EQ(akma.to_system(charge), -0.834);
  Force_unit force;
  force.value = 3.5;
  EXPECT_EQ(akma.to_system(force), 3.5);
  Temperature_unit temperature;
  EXPECT_EQ(akma.to_system(temperature), 298.15);
}

TEST(System_of_Units, duration_with_its_time_step) {
  AKMA_System_of_Units akma;
  SI_System_of_Units si;
  struct Case {
    const System_of_Units* system;
    double value, time_step;  // ps
    double expected, expected_step;
  };
  const Case cases[] = {
      // 2 * 20.458265139116204 and 0.002 * 20.458265139116204
      {&akma, 2, 0.002, 40.91653027823241, 0.04091653027823241},
      {&si, 2, 0.002, 2e-12, 2e-15},
      {&akma, 2, 0, 40.91653027823241, 0},
      {&si, 2, 0, 2e-12, 0},
      {&akma, 2, -0.001, 40.91653027823241, 0},
      {&si, 2, -0.001, 2e-12, 0},
      {&akma, 0, 0.002, 0, 0},  // no steps at all
      {&si, 0, 0.002, 0, 0},
  };
  for (const Case& c : cases) {
    Duration_unit d;
    d.value = c.value;
    d.time_step = c.time_step;
    double step = -1;
    EXPECT_NEAR(c.system->to_system(d, &step), c.expected, std::abs(c.expected) * 1e-15);
    EXPECT_NEAR(step, c.expected_step, std::abs(c.expected_step) * 1e-14);
    EXPECT_EQ(c.system->to_system(d), c.system->to_system(d, nullptr));
  }
}

TEST(System_of_Units, duration_from_system_sets_the_time_step) {
  AKMA_System_of_Units akma;
  Duration_unit d;
  Duration_unit& same = akma.from_system(d, 1000, 500);
  EXPECT_EQ(&same, &d);
  EXPECT_NEAR(d.value, 48.88, 1e-12);
  EXPECT_NEAR(d.time_step, 0.09776, 1e-15);

  SI_System_of_Units si;
  si.from_system(d, 3e-12, 1500);
  EXPECT_NEAR(d.value, 3, 1e-15);
  EXPECT_NEAR(d.time_step, 0.002, 1e-18);
}

// No step count or value gives an endless or undefined time step: refused, the unit as it was.
TEST(System_of_Units, a_duration_without_a_finite_time_step_is_refused) {
  AKMA_System_of_Units akma;
  SI_System_of_Units si;
  const double infinite = std::numeric_limits<double>::infinity();
  const double not_a_number = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const QV::System_of_Units* system;
    double d, steps;
  };
  const Case cases[] = {{&akma, 1000, 0}, {&akma, 1000, -0.0}, {&akma, 0, 0}, {&akma, not_a_number, 10},
                        {&akma, 1000, not_a_number}, {&akma, infinite, 10}, {&si, 3e-12, 0}};
  for (const Case& c : cases) {
    Duration_unit d;
    akma.from_system(d, 1000, 500);
    EXPECT_THROW(c.system->from_system(d, c.d, c.steps), QV::Flaw) << c.d << " in " << c.steps;
    EXPECT_NEAR(d.value, 48.88, 1e-12);
    EXPECT_NEAR(d.time_step, 0.09776, 1e-15);
  }
}

// One AKMA working unit of each kind, expressed in SI through the units' internal values.
TEST(System_of_Units, AKMA_units_in_SI) {
  AKMA_System_of_Units akma;
  SI_System_of_Units si;
  Length_unit length;
  Energy_unit energy;
  Mass_unit mass;
  Charge_unit charge;
  Duration_unit duration;
  Force_unit force;
  Pressure_unit pressure;
  Temperature_unit temperature;
  // Physical values (CODATA): 1 A; 4184 J/mol; 1.66053906660e-27 kg; 1.602176634e-19 C;
  // AKMA time 4.88882e-14 s; kcal/mol/A = 6.947695457055374e-11 N; kcal/mol/A^3 = 6947695457.055373 Pa.
  // Each tolerance covers the rounding of the engine's factor (0.04888 ps, 4186 J per kcal).
  EXPECT_NEAR(si.to_system(akma.from_system(length, 1)), 1e-10, 1e-25);
  EXPECT_NEAR(si.to_system(akma.from_system(energy, 1)), 4184, 1e-12);
  EXPECT_NEAR(si.to_system(akma.from_system(mass, 1)), 1.66053906660e-27, 1.66e-27 * 1e-6);
  EXPECT_NEAR(si.to_system(akma.from_system(charge, 1)), 1.602176634e-19, 1.6e-19 * 1e-7);
  EXPECT_NEAR(si.to_system(akma.from_system(duration, 1, 1)), 4.88882e-14, 4.89e-14 * 2e-4);
  EXPECT_NEAR(duration.time_step, 0.04888, 1e-17);
  EXPECT_NEAR(si.to_system(akma.from_system(force, 1)), 6.947695457055374e-11, 6.95e-11 * 1e-3);
  EXPECT_NEAR(si.to_system(akma.from_system(pressure, 1)), 6947695457.055373, 6.95e9 * 1e-3);
  EXPECT_EQ(si.to_system(akma.from_system(temperature, 310)), 310);
  // Energy from SI: 4184 J/mol is 1 kcal/mol.
  EXPECT_NEAR(si.from_system(energy, 4184).value, 1, 1e-15);
}

// Into a system and back gives the value again; display unit and defined flag are left alone.
TEST(System_of_Units, from_system_inverts_to_system) {
  AKMA_System_of_Units akma;
  SI_System_of_Units si;
  const System_of_Units* systems[] = {&akma, &si};
  const double x = 0.7329;
  for (const System_of_Units* s : systems) {
    Length_unit length;
    length.set_display_unit("bohr");
    length.defined = false;
    EXPECT_NEAR(s->to_system(s->from_system(length, x)), x, x * 1e-15);
    EXPECT_STREQ(length.display_unit().c_str(), "bohr");
    EXPECT_FALSE(length.defined);
    Energy_unit energy;
    EXPECT_NEAR(s->to_system(s->from_system(energy, x)), x, x * 1e-15);
    Mass_unit mass;
    EXPECT_NEAR(s->to_system(s->from_system(mass, x)), x, x * 1e-15);
    Charge_unit charge;
    EXPECT_NEAR(s->to_system(s->from_system(charge, x)), x, x * 1e-15);
    Duration_unit duration;
    double step = 0;
    EXPECT_NEAR(s->to_system(s->from_system(duration, x, 4), &step), x, x * 1e-4);  // 0.04888 vs 1/20.458...
    EXPECT_NEAR(step, x / 4, x * 1e-4);
    Force_unit force;
    EXPECT_NEAR(s->to_system(s->from_system(force, x)), x, x * 1e-15);
    Pressure_unit pressure;
    EXPECT_NEAR(s->to_system(s->from_system(pressure, x)), x, x * 1e-15);
    Temperature_unit temperature;
    EXPECT_EQ(s->to_system(s->from_system(temperature, x)), x);
  }
}
