#ifndef QV_SIMULATIONS_MC_SIMULATOR_H
#define QV_SIMULATIONS_MC_SIMULATOR_H

#include "Measures/Duration_unit.h"
#include "Simulations/Simulator_frame.h"

namespace QV {

// The Monte Carlo simulator has no sampling engine yet: what the frame gives (model, monitors,
// interactions, run counter) and the run length in steps work; configuring or running a
// simulation fails with "Fix me".
class MC_simulator : public Simulator_frame {
 public:
  // The prototype: no model, the default length.
  MC_simulator();
  static MC_simulator& prototype();

  // A new simulator without a model and with a length of 10000 steps.
  Simulator* clone() const override;
  bool is_running() const override;
  void stop() override;
  void prepare() override;
  void choose_thermostats(const Text&) override {}
  Text name() const override;
  bool has_duration() const override { return false; }
  // The default duration, not the length.
  Duration_unit duration() const override { return Duration_unit(); }
  void set_duration(const Duration_unit& d) override;
  int steps() const override;
  void set_steps(int n) override;
  bool has_temperature() const override { return true; }
  void note_temperature(const Temperature_unit& t) override;
  Temperature_unit temperature() const override;
  void set_temperature(const Temperature_unit& t) override;
  double pressure() const override;
  void set_pressure(double p) override;
  bool has_thermostat() const override { return true; }
  bool has_barostat() const override { return true; }
  bool thermostat_on() const override { return false; }
  bool barostat_on() const override { return false; }
  void set_thermostat_on(bool on) override;
  void set_barostat_on(bool on) override;
  void add_monitor(const Text& class_name) override;
  void add_step_finished(Command* command) override;
  void add_finish(Command* command) override;
  void remove_step_finished(Command* command) override;
  void remove_finish(Command* command) override;
  void simulate() override;

  Duration_unit length;
};

}  // namespace QV

#endif
