#ifndef QV_MEASURES_SYSTEM_OF_UNITS_H
#define QV_MEASURES_SYSTEM_OF_UNITS_H

namespace QV {

class Length_unit;
class Energy_unit;
class Mass_unit;
class Charge_unit;
class Duration_unit;
class Force_unit;
class Pressure_unit;
class Temperature_unit;

// A coherent set of working units: converts a unit's internal value into the system's unit
// and back. Display units and the defined flag are left alone. Angles and dipole moments
// need no conversion: the engine keeps them in radians and debye.
class System_of_Units {
 public:
  virtual ~System_of_Units() = default;
  virtual double Boltzmann_constant() const = 0;
  virtual double gas_constant() const = 0;

  virtual double to_system(const Length_unit& u) const = 0;
  virtual double to_system(const Energy_unit& u) const = 0;
  virtual double to_system(const Mass_unit& u) const = 0;
  virtual double to_system(const Charge_unit& u) const = 0;
  // When time_step is given it receives the unit's time step in the system's unit
  // (0 when the unit has no positive time step or no duration).
  virtual double to_system(const Duration_unit& u, double* time_step = nullptr) const = 0;
  virtual double to_system(const Force_unit& u) const = 0;
  virtual double to_system(const Pressure_unit& u) const = 0;
  virtual double to_system(const Temperature_unit& u) const = 0;

  virtual Length_unit& from_system(Length_unit& u, double x) const = 0;
  virtual Energy_unit& from_system(Energy_unit& u, double x) const = 0;
  virtual Mass_unit& from_system(Mass_unit& u, double x) const = 0;
  virtual Charge_unit& from_system(Charge_unit& u, double x) const = 0;
  // Sets the duration d and the time step d / steps. A duration or time step that is not a
  // finite number (steps 0 among others) fails and leaves the unit as it was.
  virtual Duration_unit& from_system(Duration_unit& u, double d, double steps) const = 0;
  virtual Force_unit& from_system(Force_unit& u, double x) const = 0;
  virtual Pressure_unit& from_system(Pressure_unit& u, double x) const = 0;
  virtual Temperature_unit& from_system(Temperature_unit& u, double x) const = 0;

 protected:
  // Shared by the systems: the duration times factor, and the time step in the same unit.
  static double duration_to_system(const Duration_unit& u, double factor, double* time_step);
  static Duration_unit& duration_from_system(Duration_unit& u, double d, double steps, double factor);
};

}  // namespace QV

#endif
