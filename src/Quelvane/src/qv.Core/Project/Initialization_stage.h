#ifndef QV_PROJECT_INITIALIZATION_STAGE_H
#define QV_PROJECT_INITIALIZATION_STAGE_H

#include "Measures/Pressure_unit.h"
#include "Measures/Temperature_unit.h"
#include "Project/Protocol_stage_frame.h"

namespace QV {

// "Initial_conditions <T> <P> <comment>": gives the protocol's model random velocities at the
// temperature. The pressure is kept as an option only. Options "T", "P", "Comment".
class Initialization_stage : public Protocol_stage_frame {
 public:
  Initialization_stage(Protocol& protocol, const Text& line);

  void run() override;
  void stop() override {}
  // The stage runs no command: it is deleted at once.
  void add_idle_command(Command* command) override;
  Text option(const Text& key) const override;
  void set_option(const Text& key, const Text& value) override;
  void option_at(int index, Text& key, Text& default_value) const override {
    temperature_pressure_option_at(index, key, default_value);
  }
  int option_count() const override { return temperature_pressure_option_count; }

  const Temperature_unit& temperature() const { return temperature_; }
  const Pressure_unit& pressure() const { return pressure_; }

 private:
  Temperature_unit temperature_;
  Pressure_unit pressure_;
};

}  // namespace QV

#endif
