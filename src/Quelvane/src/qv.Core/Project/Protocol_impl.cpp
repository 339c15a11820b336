/*
 * Implements a protocol whose stages reach the model through a proxy. set_model moves the proxy
 * unless the present model's kit is busy, then tells every stage. load parses a whole file into a
 * fresh list and swaps it in only on success. After a load the cursor and the view are reset to
 * stage 0.
 */
#include "Project/Protocol_impl.h"

#include "Atom_groups/Group_index.h"
#include "Factory/Prototype_repository.h"
#include "IO/File_lines.h"
#include "Model/Model_kit.h"
#include "Model/No_model.h"
#include "Project/Protocol_line.h"
#include "Project/Protocol_stage_factory.h"
#include "Project/Protocol_view.h"
#include "Util/Failure_text.h"
#include "Util/Flaw_description.h"
#include "Util/Flaw.h"

#include <string>

namespace QV {

Protocol_impl::Protocol_impl(const Text& name)
    : name_(name), view_(&prototype<Protocol_view>()), cursor_(*this) {}

Protocol_impl::~Protocol_impl() = default;

void Protocol_impl::set_model(Model& model) {
  Model& present = model_.target();
  // While a run holds the present model, the proxy stays on it and no stage is told of a change.
  if (&present != &No_model::instance() && present.kit().busy >= 1) return;
  model_.set_target(model);
  for (int i = 0; i < stages_.size(); ++i) stages_.at(i).model_changed();
}

const Protocol_stage& Protocol_impl::stage(int index) const {
  return stages_.at(checked_group_index(index, stages_.size(), "protocol", "stages"));
}

Protocol_stage& Protocol_impl::stage(int index) {
  return stages_.at(checked_group_index(index, stages_.size(), "protocol", "stages"));
}

void Protocol_impl::load(const Text& file_name) {
  File_lines in(file_name);
  if (!in.is_open()) QV_FLAW(Text("Can not open file ") + file_name);
  // A failing line unwinds through `fresh`, which deletes the stages made before it.
  Array_of_own<Protocol_stage> fresh;
  while (in.next()) {
    // Only the line's text is kept; a stage factory failure then names it through in.number().
    const Text text(std::string(in.line()).c_str());
    // Lines with no first word, such as blank lines, make no stage.
    if (Protocol_line(text).word(1).size() == 0) continue;
    try {
      fresh.append(make_protocol_stage(*this, text));
    } catch (...) {
      // Each failure is rethrown with the file name and line number, with flaw sites removed from
      // the inner text.
      QV_FLAW(Text("Protocol file ") + file_name + ", line " + Text(in.number()) + ": " +
              without_flaw_sites(failure_text_in_hand()));
    }
  }
  // A read error after some lines still discards fresh, so the old stages stay.
  if (in.read_failed()) QV_FLAW(Text("Can not read file ") + file_name);
  stages_.clear();
  stages_.adopt_all(fresh);
  cursor_.index = 0;
  view_->set_current_stage(0);
  // Only the first stage is told its model here. The other stages hear of a model only on a later
  // set_model.
  if (stages_.size() > 0) stages_.at(0).model_changed();
}

}  // namespace QV
