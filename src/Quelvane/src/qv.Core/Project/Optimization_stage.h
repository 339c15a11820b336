#ifndef QV_PROJECT_OPTIMIZATION_STAGE_H
#define QV_PROJECT_OPTIMIZATION_STAGE_H

#include "Project/Protocol_stage_frame.h"

namespace QV {

// "Optimization": a stage without work and without options; the rest of its line is not read.
class Optimization_stage : public Protocol_stage_frame {
 public:
  Optimization_stage(Protocol& protocol, const Text& line);

  void run() override {}
  void stop() override {}
  // The stage runs no command: it is deleted at once.
  void add_idle_command(Command* command) override;
  Text option(const Text&) const override { return Text(); }
  // No key is known and none is reported.
  void set_option(const Text&, const Text&) override {}
  // Leaves key and default as they were.
  void option_at(int, Text&, Text&) const override {}
  int option_count() const override { return 0; }
};

}  // namespace QV

#endif
