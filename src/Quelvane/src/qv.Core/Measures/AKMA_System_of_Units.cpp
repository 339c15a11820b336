/*
 * Converts quantities between the unit objects' kept values and the internal system through one
 * shared instance. Each to_system reads a unit's kept value and scales it into the system. Each
 * from_system writes a system value back into the given unit and returns that same unit. Energy,
 * mass, charge, force and temperature pass through unchanged. Length, pressure and duration are
 * scaled, durations through the shared duration helpers, which also receive the time step.
 */
#include "Measures/AKMA_System_of_Units.h"

#include "Measures/Charge_unit.h"
#include "Measures/Duration_unit.h"
#include "Measures/Energy_unit.h"
#include "Measures/Force_unit.h"
#include "Measures/Length_unit.h"
#include "Measures/Mass_unit.h"
#include "Measures/Pressure_unit.h"
#include "Measures/Temperature_unit.h"

namespace QV {

namespace {

const double gas = 0.001987191;                            // kcal/(mol K)
// With gas_constant this gives Boltzmann_constant per particle: 0.001987191 * 1.6605e-24 is about
// 3.3e-27 kcal/K.
const double inverse_Avogadro = 1.6605387823355092e-24;    // mol per particle
const double ps_to_AKMA_time = 20.458265139116204;         // 1 / 0.04888
const double AKMA_time_to_ps = 0.04888;
// The two pressure factors are reciprocals: 1 / 6.951e9 is about 1.4386e-10.
const double Pa_to_kcal_mol_A3 = 1.438641922025608e-10;
const double kcal_mol_A3_to_Pa = 6.951e9;

}  // namespace

AKMA_System_of_Units& AKMA_System_of_Units::instance() {
  // A function-local static, built on the first call and shared by every caller after it.
  static AKMA_System_of_Units system;
  return system;
}

double AKMA_System_of_Units::Boltzmann_constant() const { return gas_constant() * inverse_Avogadro; }
double AKMA_System_of_Units::gas_constant() const { return gas; }

// Lengths are kept in metres, so 1e10 gives angstroms: 1.5e-10 m becomes 1.5.
double AKMA_System_of_Units::to_system(const Length_unit& u) const { return u.value * 1e10; }
double AKMA_System_of_Units::to_system(const Energy_unit& u) const { return u.value; }
double AKMA_System_of_Units::to_system(const Mass_unit& u) const { return u.value; }
double AKMA_System_of_Units::to_system(const Charge_unit& u) const { return u.value; }
double AKMA_System_of_Units::to_system(const Duration_unit& u, double* time_step) const {
  // The ps-to-AKMA factor and the caller's time_step go to duration_to_system, which does the
  // conversion.
  return duration_to_system(u, ps_to_AKMA_time, time_step);
}
double AKMA_System_of_Units::to_system(const Force_unit& u) const { return u.value; }
double AKMA_System_of_Units::to_system(const Pressure_unit& u) const { return u.value * Pa_to_kcal_mol_A3; }
double AKMA_System_of_Units::to_system(const Temperature_unit& u) const { return u.value; }

Length_unit& AKMA_System_of_Units::from_system(Length_unit& u, double x) const {
  // The reverse of to_system for lengths: 1.5 angstrom is written back as 1.5e-10 m.
  u.value = x * 1e-10;
  return u;
}
Energy_unit& AKMA_System_of_Units::from_system(Energy_unit& u, double x) const {
  u.value = x;
  return u;
}
Mass_unit& AKMA_System_of_Units::from_system(Mass_unit& u, double x) const {
  u.value = x;
  return u;
}
Charge_unit& AKMA_System_of_Units::from_system(Charge_unit& u, double x) const {
  u.value = x;
  return u;
}
Duration_unit& AKMA_System_of_Units::from_system(Duration_unit& u, double d, double steps) const {
  return duration_from_system(u, d, steps, AKMA_time_to_ps);
}
Force_unit& AKMA_System_of_Units::from_system(Force_unit& u, double x) const {
  u.value = x;
  return u;
}
Pressure_unit& AKMA_System_of_Units::from_system(Pressure_unit& u, double x) const {
  u.value = x * kcal_mol_A3_to_Pa;
  return u;
}
Temperature_unit& AKMA_System_of_Units::from_system(Temperature_unit& u, double x) const {
  u.value = x;
  return u;
}

}  // namespace QV
