#include "Model/Model_kit.h"

#include "Model/Model.h"
#include "Model/Rigid_body_impl.h"
#include "Storable/Storable.h"
#include "Util/Flaw.h"

namespace QV {

Model_kit::Model_kit(Model& model, Form form)
    : file_name(form == working ? "New.qvl" : ""),
      model_(&model),
      views_(model),
      selection_(model),
      boundary_conditions_(box()),
      rigid_body_(form == working ? new Rigid_body_impl : nullptr),
      storable_(new Storable(model)) {}

Model_kit::~Model_kit() = default;

void Model_kit::attach(Listener* listener, bool add) {
  if (!add) {
    listeners_.detach(listener);
    return;
  }
  if (listener == nullptr) QV_FLAW("A model listener can not be null.");
  listeners_.attach(listener);
}

int Model_kit::listener_count() const {
  int n = 0;
  for (int i = 0; i < listeners_.size(); ++i)
    if (listeners_.pointer(i)) ++n;
  return n;
}

void Model_kit::notify(Model_event::Hint hint) {
  if (suspended != 0) return;
  listeners_.fire(hint);
}

Box_impl& Model_kit::box() {
  if (!box_.is_valid()) box_ = Own<Box_impl>(new Box_impl);
  return box_();
}

Composite_interaction& Model_kit::interactions() { QV_FLAW("No composite interaction."); }

}  // namespace QV
