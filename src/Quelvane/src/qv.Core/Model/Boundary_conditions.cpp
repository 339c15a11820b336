#include "Model/Boundary_conditions.h"

#include "Model/Box_impl.h"
#include "Util/Flaw.h"

namespace QV {

Boundary_conditions::Boundary_conditions(Box& model_box)
    : model_box_(&model_box), type_("Vacuum"), current_(&model_box), owned_(nullptr), changed_(false), hold_(false) {}

Boundary_conditions::~Boundary_conditions() { delete owned_; }

void Boundary_conditions::set_type(const Text& type) {
  if (type == "Vacuum" || type == "Box")
    type_ = type;
  else
    QV_FLAW(type + " - no such type. (Boundary_conditions::set_type)");
}

Box& Boundary_conditions::box() {
  if (changed_ && !hold_) run_change_commands();
  return *current_;
}

void Boundary_conditions::drop_owned_box(const Box* keep) {
  if (owned_ == keep) return;
  delete owned_;
  owned_ = nullptr;
}

void Boundary_conditions::use_model_box() {
  drop_owned_box(nullptr);
  current_ = model_box_;
  type_ = "Box";
}

// A box handed in that is already owned here stays owned: deleting it would leave the conditions
// on a deleted box, and letting it go would lose it.
void Boundary_conditions::set_box(Box& box) {
  drop_owned_box(&box);
  current_ = &box;
  type_ = "Box";
}

void Boundary_conditions::adopt_box(Box* box) {
  if (!box) QV_FLAW("Boundary_conditions::adopt_box: no box to adopt.");
  // The model keeps its own box.
  if (box == model_box_) return use_model_box();
  drop_owned_box(box);
  current_ = box;
  owned_ = box;
  type_ = "Box";
}

void Boundary_conditions::copy_box() {
  Box_impl* copy = new Box_impl;
  copy->set_vectors(current_->a(), current_->b(), current_->c());
  adopt_box(copy);
}

void Boundary_conditions::run_change_commands() {
  for (int i = 0; i < change_commands_.size(); ++i) change_commands_.at(i).execute();
}

}  // namespace QV
