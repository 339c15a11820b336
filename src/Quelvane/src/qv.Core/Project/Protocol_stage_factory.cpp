/*
 * Makes a protocol stage from a single line. The line's first word, compared exactly, picks the
 * stage class, and the matching intention is attached to the stage afterwards. The caller receives
 * ownership of the new stage.
 */
#include "Project/Protocol_stage_factory.h"

#include "Project/Initialization_stage.h"
#include "Project/Intentions.h"
#include "Project/Optimization_stage.h"
#include "Project/Pause_stage.h"
#include "Project/Project.h"
#include "Project/Project_tools.h"
#include "Project/Protocol_line.h"
#include "Project/Simulation_stage.h"

#include <memory>

namespace QV {

namespace {

bool names_simulation(const Text& word) {
  return word == "Setup_initial_conditions" || word == "Equilibration" || word == "Production" ||
         word == "Heating" || word == "Cooling";
}

}  // namespace

Protocol_stage* make_protocol_stage(Protocol& protocol, const Text& line) {
  const Text word = Protocol_line(line).word(1);
  // The unique_ptr deletes the stage if set_intention or make_intention throws.
  std::unique_ptr<Protocol_stage> stage;
  if (word == "Initial_conditions")
    stage.reset(new Initialization_stage(protocol, line));
  else if (word == "Pause")
    stage.reset(new Pause_stage(protocol, line));
  else if (word == "Optimization")
    stage.reset(new Optimization_stage(protocol, line));
  else if (names_simulation(word))
    stage.reset(new Simulation_stage(protocol, line));
  else
    QV_FLAW(Text("'") + word + "' - unexpected intention.");
  stage->set_intention(make_intention(word, *stage));
  return stage.release();
}

Protocol_stage* make_protocol_stage(const Text& line) {
  // The same line is built for the project's current protocol.
  return make_protocol_stage(Project::instance().tools().protocol(), line);
}

}  // namespace QV
