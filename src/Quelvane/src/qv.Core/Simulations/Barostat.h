#ifndef QV_SIMULATIONS_BAROSTAT_H
#define QV_SIMULATIONS_BAROSTAT_H

#include "Util/DbC.h"

namespace QV {

class MD;
class Model;
class Text;

// Keeps the pressure of a periodic model near a target by scaling its box and coordinates; the
// run applies it after the thermostat. Pressures in kcal/(mol A^3), times in AKMA time units.
class Barostat : public DbC {
 public:
  ~Barostat() override = default;
  virtual const char* name() const = 0;
  // Scales while on.
  virtual void apply();
  virtual void scale() = 0;
  // The model's pressure now; 0 without the chemistry library's pressure.
  virtual double current_pressure() const;
  virtual double pressure() const { return P0; }
  virtual void set_pressure(double p) { P0 = p; }

  double P0;
  bool on;

 protected:
  Barostat();
  Barostat(Model& model, MD& run);

  Model* model_;
  MD* run_;
};

class No_barostat : public Barostat {
 public:
  const char* name() const override { return "No"; }
  void scale() override {}
};

// Scales the box and the positions by the cube root of 1 - (P0 - P) dt / tau, limited to one
// per mille a step.
class Berendsen_barostat : public Barostat {
 public:
  // A step never scales by more than this (either way).
  static constexpr double limit = 0.001;

  Berendsen_barostat(Model& model, MD& run);
  const char* name() const override { return "Berendsen"; }
  void scale() override;

  double coupling_time;  // AKMA time units
};

// The process-wide do-nothing barostat every run starts with.
Barostat& no_barostat();

// A new barostat of the name ("Berendsen") over the model and the run, off, with the target 0;
// the caller owns it. Another name is reported as an error and gives null.
Barostat* new_barostat(const Text& name, Model& model, MD& run);

}  // namespace QV

#endif
