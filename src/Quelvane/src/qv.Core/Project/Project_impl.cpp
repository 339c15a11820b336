/*
 * Holds the project's models, the current model and three listener lists. Each change of models or
 * of the current model is fired to the matching list. add_model and remove_model keep invariant()
 * true by changing models_ before set_current_model. set_current_model resets the geometry tool
 * and moves the current protocol to the new model. The listeners fire on every call, even when the
 * model is unchanged.
 */
#include "Project/Project_impl.h"

#include "Atom_groups/Group_index.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/New_model.h"
#include "Model/No_model.h"
#include "Project/Protocol.h"
#include "Util/Flaw.h"

namespace QV {

// The tools only keep the reference for later; nothing of the project is used while it is made.
Project_impl::Project_impl() : tools_(*this), current_(&No_model::instance()) {}

Project_impl::~Project_impl() {
  // The listeners go before the models they may refer to. tools_ is destroyed after this body, as
  // a member.
  removed_model_listeners_.clear();
  added_model_listeners_.clear();
  current_model_listeners_.clear();
  // The list only refers to its models, so each is deleted here before the list is cleared.
  for (int i = 0; i < models_.size(); ++i) delete models_.pointer(i);
  models_.clear();
}

bool Project_impl::invariant() const {
  const bool none = current_ == &No_model::instance();
  // Example: with models A and B held, current_ must point to a real model; with none held, it
  // must be the null model.
  return current_ != nullptr && (none ? models_.size() == 0 : models_.size() > 0);
}

const Model& Project_impl::model(int index) const {
  return models_.at(checked_group_index(index, models_.size(), "project", "models"));
}

Model& Project_impl::model(int index) {
  return models_.at(checked_group_index(index, models_.size(), "project", "models"));
}

Model& Project_impl::current_model() {
  // current_ is read again after the command runs, so the model the command made current is the
  // one returned.
  if (current_ == &No_model::instance()) {
    New_model make(Text("New"));
    make.execute();
  }
  return *current_;
}

void Project_impl::set_current_model(Model& model) {
  // Only a real change resets the geometry and moves the protocol. Reselecting the same model only
  // fires the listeners.
  if (&model != current_) {
    // The geometry tool's points are numbers of the atoms of the model it measured: on another
    // model they would name atoms nobody chose.
    tools_.geometry().start_over();
    if (&model != &No_model::instance()) {
      current_ = &model;
      tools_.protocol().set_model(model);
      model.kit().views().set_focus();
    } else {
      current_ = &No_model::instance();
      tools_.protocol().set_model(No_model::instance());
    }
  }
  current_model_listeners_.fire(*current_);
}

void Project_impl::attach(Event<Listener>& listeners, Listener* listener, bool attach) {
  // A detach does no null check and passes the listener on to the event list as it is.
  if (!attach) {
    listeners.detach(listener);
    return;
  }
  if (listener == nullptr) QV_FLAW("A project listener can not be null.");
  listeners.attach(listener);
}

void Project_impl::attach_current_model_listener(Listener* listener, bool on) {
  attach(current_model_listeners_, listener, on);
}

void Project_impl::attach_added_model_listener(Listener* listener, bool on) {
  attach(added_model_listeners_, listener, on);
}

void Project_impl::attach_removed_model_listener(Listener* listener, bool on) {
  attach(removed_model_listeners_, listener, on);
}

void Project_impl::add_model(Model* model) {
  if (model == nullptr) QV_FLAW("A project can not take a null model.");
  // The model is appended before it is made current, so invariant() holds when the listeners run.
  models_.append(model);
  set_current_model(*model);
  added_model_listeners_.fire(*model);
}

Model* Project_impl::remove_model(Model& model) {
  const int i = models_.index_of(&model);
  if (i < 0) QV_FLAW("No such reference.");
  return remove_model(i);
}

Model* Project_impl::remove_model(int index) {
  // The index is checked first, so a bad index fails before anything changes.
  Model* model = &models_.at(checked_group_index(index, models_.size(), "project", "models"));
  models_.remove(model);
  // The first remaining model becomes current even when the removed one was not current. Example:
  // with A, B, C held and C current, removing B makes A current.
  set_current_model(models_.size() > 0 ? models_.at(0) : No_model::instance());
  // The model has already left the list when the listeners see it, and it is returned undeleted to
  // the caller.
  removed_model_listeners_.fire(*model);
  return model;
}

}  // namespace QV
