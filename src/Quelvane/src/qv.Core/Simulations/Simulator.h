#ifndef QV_SIMULATIONS_SIMULATOR_H
#define QV_SIMULATIONS_SIMULATOR_H

namespace QV {

class Command;
class Duration_unit;
class Interaction;
class Model_proxy;
class Monitor;
class Temperature_unit;
class Text;

// The configurable, runnable front of one kind of simulation over one model: its monitors, run
// length, temperature and pressure; it starts and stops runs.
class Simulator {
 public:
  virtual ~Simulator() = default;

  // A fresh simulator of the same kind; the caller owns it.
  virtual Simulator* clone() const = 0;
  virtual Model_proxy& model() = 0;
  virtual void set_model(class Model& model) = 0;
  virtual bool is_running() const = 0;
  // prepare, then run; answers what run answers.
  virtual int start() = 0;
  virtual void stop() = 0;
  // Makes what a run needs from the present model.
  virtual void prepare() = 0;
  // Simulates under the model's run counter; answers the counter after the run.
  virtual int run() = 0;
  // Selects the thermostats named in the text.
  virtual void choose_thermostats(const Text& names) = 0;
  // The registry name.
  virtual Text name() const = 0;
  virtual bool has_duration() const = 0;
  virtual Duration_unit duration() const = 0;
  virtual void set_duration(const Duration_unit& d) = 0;
  virtual int steps() const = 0;
  virtual void set_steps(int n) = 0;
  virtual bool has_temperature() const = 0;
  // Receives the run temperature before set_temperature.
  virtual void note_temperature(const Temperature_unit& t) = 0;
  virtual Temperature_unit temperature() const = 0;
  virtual void set_temperature(const Temperature_unit& t) = 0;
  // kcal/(mol A^3).
  virtual double pressure() const = 0;
  virtual void set_pressure(double p) = 0;
  virtual bool has_thermostat() const = 0;
  virtual bool has_barostat() const = 0;
  virtual bool thermostat_on() const = 0;
  virtual bool barostat_on() const = 0;
  virtual void set_thermostat_on(bool on) = 0;
  virtual void set_barostat_on(bool on) = 0;
  virtual int monitor_count() const = 0;
  virtual Monitor& monitor(int i) = 0;
  virtual const Monitor& monitor(int i) const = 0;
  // A new monitor of the class, watched by the runs; a class the simulator watches already
  // keeps its one monitor (the user is told).
  virtual void add_monitor(const Text& class_name) = 0;
  virtual void reset_monitors() = 0;
  // The command is owned from then on.
  virtual void add_step_finished(Command* command) = 0;
  virtual void add_finish(Command* command) = 0;
  // Removes and deletes the command.
  virtual void remove_step_finished(Command* command) = 0;
  virtual void remove_finish(Command* command) = 0;
  // The interaction joins the model's energy terms, which own it.
  virtual void add_interaction(Interaction* interaction) = 0;
};

// Puts the prototype under the name, replacing an earlier one; the registry refers to it.
void register_simulator(const Text& name, Simulator& prototype);
// A clone of the prototype registered under the name (exact); the caller owns it. An unknown
// name fails with "Prototype of \"name\" exist".
Simulator* create_simulator(const Text& name);

}  // namespace QV

#endif
