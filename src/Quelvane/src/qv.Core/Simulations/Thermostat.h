#ifndef QV_SIMULATIONS_THERMOSTAT_H
#define QV_SIMULATIONS_THERMOSTAT_H

#include "Measures/Temperature_unit.h"
#include "Simulations/Mersenne_twister.h"
#include "Util/DbC.h"

namespace QV {

class Atom_group;
class MD;
class Model;
class Text;

// Keeps the kinetic temperature of a model near a target by changing atom velocities; the run
// applies it after every step. Temperatures in K, times in AKMA time units.
class Thermostat : public DbC {
 public:
  // The generators of the stochastic thermostats start from this seed.
  static constexpr std::uint32_t random_seed = 1966;

  ~Thermostat() override = default;
  virtual const char* name() const = 0;
  // Thermalizes while on.
  virtual void apply();
  virtual double parameter() const = 0;
  virtual void set_parameter(double value) = 0;
  virtual void thermalize() = 0;

  void set_temperature(const Temperature_unit& t);
  // Fills t with the target temperature.
  void temperature(Temperature_unit& t) const;
  double target() const { return T0; }

  double T0;
  bool on;

 protected:
  // Without a model and a run: the do-nothing thermostat.
  Thermostat();
  Thermostat(Model& model, MD& run);
  // The run's time step.
  double time_step() const;
  // Traces the name into the run's description.
  void describe_name(const char* text) const;
  // The target's kT (kcal/mol).
  double kT() const;

  Model* model_;
  Atom_group* group_;
  MD* run_;
};

class No_thermostat : public Thermostat {
 public:
  const char* name() const override { return "No"; }
  double parameter() const override { return 0; }
  void set_parameter(double) override {}
  void thermalize() override {}
};

// Scales the velocities towards the target with the coupling time tau; every reset_period-th
// application draws them anew instead.
class Berendsen_thermostat : public Thermostat {
 public:
  Berendsen_thermostat(Model& model, MD& run);
  const char* name() const override { return "Berendsen"; }
  // The coupling time in ps.
  double parameter() const override;
  void set_parameter(double ps) override;
  void thermalize() override;

  double coupling_time;  // AKMA time units
  int count;
  int reset_period;
};

// Gives each atom, with the probability dt * nu, a new velocity from the target distribution.
class Andersen_thermostat : public Thermostat {
 public:
  Andersen_thermostat(Model& model, MD& run);
  const char* name() const override { return "Andersen"; }
  double parameter() const override { return collision_frequency; }
  void set_parameter(double nu) override { collision_frequency = nu; }
  void thermalize() override;

  double collision_frequency;  // per AKMA time unit
  Mersenne_twister random;
};

// Pairwise collisions that thermalize the relative velocity along the line of centres of an atom
// and a random partner: the total momentum is kept.
class Lowe_thermostat : public Thermostat {
 public:
  Lowe_thermostat(Model& model, MD& run);
  const char* name() const override { return "Lowe"; }
  double parameter() const override { return collision_frequency; }
  void set_parameter(double nu) override { collision_frequency = nu; }
  void thermalize() override;

  double collision_frequency;
  Mersenne_twister random;

 private:
  // A uniformly drawn atom index in [0, n).
  int partner(int n);
};

// Scales the velocities to the target temperature at every application.
class Isokinetic_termostat : public Thermostat {
 public:
  Isokinetic_termostat(Model& model, MD& run) : Thermostat(model, run) {}
  const char* name() const override { return "Isokinetic"; }
  double parameter() const override { return 0; }
  void set_parameter(double) override {}
  void thermalize() override;
};

// The process-wide do-nothing thermostat every run starts with.
Thermostat& no_thermostat();

// A new thermostat of the name ("Berendsen", "Andersen", "Lowe", "Isokinetic") over the model
// and the run; the caller owns it. Another name is reported as an error and gives null.
Thermostat* new_thermostat(const Text& name, Model& model, MD& run);

// The thermostat of the name in place of current (which may be null): it takes over the current
// target temperature and switch (298.15 K and on without one), current is deleted and the run
// uses the new one. An unknown name is reported and current is handed back unchanged.
Thermostat* replace_thermostat(Thermostat* current, const Text& name, Model& model, MD& run);

}  // namespace QV

#endif
