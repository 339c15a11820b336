#ifndef QV_SIMULATIONS_MD_SIMULATOR_H
#define QV_SIMULATIONS_MD_SIMULATOR_H

#include "Simulations/Simulator_frame.h"

namespace QV {

class Barostat;
class MD_method;
class MD_subject;
class Thermostat;

// A molecular-dynamics simulator of one model: its integrator, thermostat and barostat.
class MD_simulator : public Simulator_frame {
 public:
  using Simulator_frame::Simulator_frame;

  // Runs every step-finished command once.
  virtual void idle() = 0;
  virtual MD_method& method() const = 0;
  // The method's short name.
  virtual Text method_name() const = 0;
  // The method of the id; an unknown id fails and keeps the method.
  virtual void set_method(const Text& id) = 0;
  // None before the first prepare.
  virtual MD_subject* subject() const = 0;
  virtual Barostat& barostat() = 0;
  virtual const Barostat& barostat() const = 0;
  virtual Thermostat& thermostat() = 0;
  virtual const Thermostat& thermostat() const = 0;
  // "Berendsen", "Andersen", "Lowe" or "Isokinetic"; another name is reported and changes nothing.
  virtual void set_thermostat(const Text& name) = 0;
};

}  // namespace QV

#endif
