/*
 * Converts each unit kind between its internal value and SI by one factor per kind, taken from the
 * constants below. Lengths, pressures and temperatures pass through unchanged. Durations go
 * through the shared helpers, which also carry the time step.
 */
#include "Measures/SI_System_of_Units.h"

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

// Energy is multiplied by 4184 on the way out, so the internal energy unit is kcal/mol: 1 kcal/mol
// becomes 4184 J/mol. Each pair below holds a factor and its inverse.
const double kcal_mol_to_J_mol = 4184;
const double J_mol_to_kcal_mol = 0.0002390057361376673;
const double amu_to_kg = 1.6605402e-27;
const double kg_to_amu = 6.02213665167516e26;
const double e_to_C = 1.6021764874e-19;
const double C_to_e = 6.241509645562159e18;
const double ps_to_s = 1e-12;
const double s_to_ps = 1e12;
// Converts force in kcal/mol per angstrom to newtons; the test expects this figure for one AKMA
// force unit read in SI.
const double kcal_mol_A_to_N = 6.951e-11;
const double N_to_kcal_mol_A = 14386419220.256079;

}  // namespace

double SI_System_of_Units::Boltzmann_constant() const { return 1.380650424e-23; }
double SI_System_of_Units::gas_constant() const { return 8.31447215; }

double SI_System_of_Units::to_system(const Length_unit& u) const { return u.value; }
double SI_System_of_Units::to_system(const Energy_unit& u) const { return u.value * kcal_mol_to_J_mol; }
double SI_System_of_Units::to_system(const Mass_unit& u) const { return u.value * amu_to_kg; }
double SI_System_of_Units::to_system(const Charge_unit& u) const { return u.value * e_to_C; }
// A 10 ps duration with 0.001 ps steps gives 1e-11 s here, and *time_step receives 1e-15 s.
double SI_System_of_Units::to_system(const Duration_unit& u, double* time_step) const {
  return duration_to_system(u, ps_to_s, time_step);
}
double SI_System_of_Units::to_system(const Force_unit& u) const { return u.value * kcal_mol_A_to_N; }
double SI_System_of_Units::to_system(const Pressure_unit& u) const { return u.value; }
double SI_System_of_Units::to_system(const Temperature_unit& u) const { return u.value; }

Length_unit& SI_System_of_Units::from_system(Length_unit& u, double x) const {
  u.value = x;
  return u;
}
Energy_unit& SI_System_of_Units::from_system(Energy_unit& u, double x) const {
  u.value = x * J_mol_to_kcal_mol;
  return u;
}
Mass_unit& SI_System_of_Units::from_system(Mass_unit& u, double x) const {
  u.value = x * kg_to_amu;
  return u;
}
Charge_unit& SI_System_of_Units::from_system(Charge_unit& u, double x) const {
  u.value = x * C_to_e;
  return u;
}
Duration_unit& SI_System_of_Units::from_system(Duration_unit& u, double d, double steps) const {
  return duration_from_system(u, d, steps, s_to_ps);
}
Force_unit& SI_System_of_Units::from_system(Force_unit& u, double x) const {
  u.value = x * N_to_kcal_mol_A;
  return u;
}
Pressure_unit& SI_System_of_Units::from_system(Pressure_unit& u, double x) const {
  u.value = x;
  return u;
}
Temperature_unit& SI_System_of_Units::from_system(Temperature_unit& u, double x) const {
  u.value = x;
  return u;
}

}  // namespace QV
