#include "Project/Protocol_stage_frame.h"

#include "IO/User.h"
#include "Project/Intentions.h"

namespace QV {

Protocol_stage_frame::Protocol_stage_frame(Protocol& protocol)
    : protocol_(&protocol), intention_(new No_intention(*this)) {}

Protocol_stage_frame::~Protocol_stage_frame() = default;

void Protocol_stage_frame::set_intention(Intention* intention) {
  if (intention == nullptr) QV_FLAW("A stage can not take a null intention.");
  intention_ = Own<Intention>(intention);
}

void Protocol_stage_frame::report_unknown_key(const Text& key) {
  User::instance().status(Text("'") + key + "' - unknown key.");
}

Text Protocol_stage_frame::index_out_of_range(int index) const {
  return Text(index) + " is out of range. Options count is " + Text(option_count()) + ".";
}

void Protocol_stage_frame::read_field(Unit& quantity, const Text& word, const char* field) {
  if (!quantity.parse(word)) throw Text("The ") + field + " '" + word + "' is not a value with a known unit.";
}

}  // namespace QV
