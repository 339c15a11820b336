#ifndef QV_PROJECT_SIMULATION_STAGE_H
#define QV_PROJECT_SIMULATION_STAGE_H

#include "Measures/Pressure_unit.h"
#include "Measures/Temperature_unit.h"
#include "Project/Protocol_stage_frame.h"

namespace QV {

class Simulator;

// "<intention> <method> <length> <T> <P> <comment>": runs the simulator of the method on the
// protocol's model. Options "Method", "Length", "Step length", "T", "P", "Comment"; the table
// lists T, P and Comment.
class Simulation_stage : public Protocol_stage_frame {
 public:
  Simulation_stage(Protocol& protocol, const Text& line);
  ~Simulation_stage() override;

  // set_up, then start.
  void run() override;
  void stop() override;
  // Hands the settings to the simulator and prepares it over the protocol's model.
  void set_up() override;
  void start() override;
  // The simulator owns the command from then on; without a simulator it is deleted.
  void add_idle_command(Command* command) override;
  const Monitor* monitor(int i) const override;
  Monitor* monitor(int i) override;
  int monitor_count() const override;
  void model_changed() override;
  Text option(const Text& key) const override;
  void set_option(const Text& key, const Text& value) override;
  void option_at(int index, Text& key, Text& default_value) const override {
    temperature_pressure_option_at(index, key, default_value);
  }
  int option_count() const override { return temperature_pressure_option_count; }

  const Temperature_unit& temperature() const { return temperature_; }
  const Pressure_unit& pressure() const { return pressure_; }
  bool has_simulator() const { return simulator_.is_valid(); }
  // A stage without a simulator fails with "No simulator.".
  Simulator& simulator() const;

 private:
  Temperature_unit temperature_;
  Pressure_unit pressure_;
  Own<Simulator> simulator_;
};

}  // namespace QV

#endif
