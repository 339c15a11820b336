#ifndef QV_PROJECT_PROTOCOL_STAGE_FACTORY_H
#define QV_PROJECT_PROTOCOL_STAGE_FACTORY_H

namespace QV {

class Protocol;
class Protocol_stage;
class Text;

// A new stage of the protocol made from one protocol file line, with the intention its first
// word names; the caller owns it. The first word decides the kind (exact comparison):
// "Initial_conditions" (initial velocities), "Pause", "Optimization"; the simulation words
// "Setup_initial_conditions", "Equilibration", "Production", "Heating" and "Cooling" fail, as
// the simulation stage is not available yet. Any other word fails with
// "'<word>' - unexpected intention.".
Protocol_stage* make_protocol_stage(Protocol& protocol, const Text& line);
// The same for the project's current protocol.
Protocol_stage* make_protocol_stage(const Text& line);

}  // namespace QV

#endif
