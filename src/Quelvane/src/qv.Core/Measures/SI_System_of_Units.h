/*
 * Declares the SI system. Each override converts one unit kind's internal value to its SI figure
 * or back. The two constants give Boltzmann's constant in J/K and the gas constant in J/(mol K),
 * which matches energies in J/mol.
 */
#ifndef QV_MEASURES_SI_SYSTEM_OF_UNITS_H
#define QV_MEASURES_SI_SYSTEM_OF_UNITS_H

#include "Measures/System_of_Units.h"

namespace QV {

// SI units: metre, J/mol, kilogram, coulomb, second, newton, pascal, kelvin.
class SI_System_of_Units : public System_of_Units {
 public:
  double Boltzmann_constant() const override;
  double gas_constant() const override;

  double to_system(const Length_unit& u) const override;
  double to_system(const Energy_unit& u) const override;
  double to_system(const Mass_unit& u) const override;
  double to_system(const Charge_unit& u) const override;
  // Passing time_step also yields the step length in seconds; the default leaves it out.
  double to_system(const Duration_unit& u, double* time_step = nullptr) const override;
  double to_system(const Force_unit& u) const override;
  double to_system(const Pressure_unit& u) const override;
  double to_system(const Temperature_unit& u) const override;

  Length_unit& from_system(Length_unit& u, double x) const override;
  Energy_unit& from_system(Energy_unit& u, double x) const override;
  Mass_unit& from_system(Mass_unit& u, double x) const override;
  Charge_unit& from_system(Charge_unit& u, double x) const override;
  // steps is the number of time steps that the duration d spans; d / steps must come out finite.
  Duration_unit& from_system(Duration_unit& u, double d, double steps) const override;
  Force_unit& from_system(Force_unit& u, double x) const override;
  Pressure_unit& from_system(Pressure_unit& u, double x) const override;
  Temperature_unit& from_system(Temperature_unit& u, double x) const override;
};

}  // namespace QV

#endif
