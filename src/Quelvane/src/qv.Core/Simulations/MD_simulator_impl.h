#ifndef QV_SIMULATIONS_MD_SIMULATOR_IMPL_H
#define QV_SIMULATIONS_MD_SIMULATOR_IMPL_H

#include "Simulations/MD_simulator.h"

namespace QV {

class MD;

// The molecular-dynamics simulator with working defaults: rRESPA_4, a 1000 ps run of 0.005 ps
// steps, a Berendsen thermostat at 298.15 K, a Berendsen barostat switched off, eight monitors
// writing their tables into the Report folder and a frame saved at the end of every run.
class MD_simulator_impl : public MD_simulator {
 public:
  // The prototype: no model, no parts; only cloned.
  MD_simulator_impl();
  explicit MD_simulator_impl(Model& model);
  ~MD_simulator_impl() override;

  // The registered prototype "MD".
  static MD_simulator_impl& prototype();

  Simulator* clone() const override;
  bool is_running() const override;
  void stop() override;
  void prepare() override;
  void choose_thermostats(const Text& names) override;
  Text name() const override;
  bool has_duration() const override { return true; }
  Duration_unit duration() const override;
  void set_duration(const Duration_unit& d) override;
  int steps() const override;
  void set_steps(int n) override;
  bool has_temperature() const override { return true; }
  void note_temperature(const Temperature_unit&) override {}
  Temperature_unit temperature() const override;
  void set_temperature(const Temperature_unit& t) override;
  double pressure() const override;
  void set_pressure(double p) override;
  bool has_thermostat() const override { return true; }
  bool has_barostat() const override { return true; }
  bool thermostat_on() const override;
  bool barostat_on() const override;
  void set_thermostat_on(bool on) override;
  void set_barostat_on(bool on) override;
  void add_monitor(const Text& class_name) override;
  void add_step_finished(Command* command) override;
  void add_finish(Command* command) override;
  void remove_step_finished(Command* command) override;
  void remove_finish(Command* command) override;
  void simulate() override;
  // Logs the file and the size of every trajectory the run will write.
  void announce_trajectories() const;

  void idle() override;
  MD_method& method() const override;
  Text method_name() const override;
  void set_method(const Text& id) override;
  MD_subject* subject() const override { return subject_.is_valid() ? &subject_() : nullptr; }
  Barostat& barostat() override { return barostat_(); }
  const Barostat& barostat() const override { return barostat_(); }
  Thermostat& thermostat() override { return thermostat_(); }
  const Thermostat& thermostat() const override { return thermostat_(); }
  void set_thermostat(const Text& name) override;

  MD& md() const { return run_(); }

 private:
  // The monitor appended to the run's step-finished list and to the references.
  void watch(Monitor* monitor);

  Own<MD_method> method_;
  Own<MD_subject> subject_;
  Own<Thermostat> thermostat_;
  Own<Barostat> barostat_;
  Own<MD> run_;
};

}  // namespace QV

#endif
