#include "Job_target.h"

#include "Atom/Atom.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Model/Model_kit.h"

#include <cmath>

namespace QV {

void Job_target::start(Model* model) {
  model_ = model;
  reported_ = false;
}

void Job_target::forget(const Model& model) {
  if (model_ == &model) model_ = nullptr;
}

bool Job_target::has_atom(int index) {
  if (!model_) return false;
  if (index >= 0 && index < model_->atom_count()) return true;
  if (!reported_) {
    reported_ = true;
    User::instance().error(program_ + " output names atom " + Text(index + 1) + ", but the model has " +
                           Text(model_->atom_count()) + " atoms: such lines are ignored.");
  }
  return false;
}

bool Job_target::set_position(int index, double x, double y, double z) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !has_atom(index)) return false;
  Atom& atom = model_->atom(index);
  atom.set_x(x);
  atom.set_y(y);
  atom.set_z(z);
  return true;
}

bool Job_target::set_charge(int index, double charge) {
  if (!std::isfinite(charge) || !has_atom(index)) return false;
  model_->atom(index).set_charge(charge);
  return true;
}

void Job_target::announce_moved() {
  if (model_) model_->kit().notify(Model_event::moved);
}

}  // namespace QV
