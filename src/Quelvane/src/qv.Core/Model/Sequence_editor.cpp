#include "Model/Sequence_editor.h"

#include "Event/Command.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"

namespace QV {

Sequence_editor::Sequence_editor(Model& model)
    : model_(&model), listener_(new Command_template_1<Sequence_editor, Model_event::Hint>(this, &Sequence_editor::on_change)) {
  model.kit().attach(listener_, true);
}

Sequence_editor::~Sequence_editor() {
  try {
    model_->kit().attach(listener_, false);
  } catch (...) {
    // The flaw has reported itself; a destructor goes on.
  }
}

void Sequence_editor::on_change(Model_event::Hint hint) {
  if (hint == Model_event::changed) renew_chain();
}

}  // namespace QV
