/*
 * A stage kind that does nothing; it only fills the stage interface for "Optimization" lines.
 */
#include "Project/Optimization_stage.h"

#include "Event/Command.h"

namespace QV {

Optimization_stage::Optimization_stage(Protocol& protocol, const Text&) : Protocol_stage_frame(protocol) {}

// The stage takes ownership of the command but never runs it, so it is deleted at once.
void Optimization_stage::add_idle_command(Command* command) { delete command; }

}  // namespace QV
