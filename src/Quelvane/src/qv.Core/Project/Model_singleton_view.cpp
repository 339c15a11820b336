/*
 * Keeps a view tied to whichever model the project makes current. The constructor registers a
 * project listener that calls current_model_changed, which moves the model subscription through
 * follow_model and then calls the derived renew_current_model. Changes of the followed model reach
 * renew through a second listener on that model's kit. Both listeners are held only as raw
 * pointers, which are cleared once detached. The destructor ends both subscriptions and reports,
 * rather than throws, any failure.
 */
#include "Project/Model_singleton_view.h"

#include "IO/User.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/No_model.h"
#include "Project/Project.h"
#include "Util/Failure_text.h"
#include "Util/Log_entry.h"

namespace QV {

namespace {

// The null model is a single shared instance, so it is recognised by address.
bool is_real(const Model& model) { return &model != &No_model::instance(); }

// Tells the user about the failure in hand, or the log when there is no user; never throws.
void report_in_destructor() noexcept {
  // The outer try covers building the message and the logging itself, so nothing escapes this
  // noexcept function.
  try {
    const Text message = Text("A model view could not end its subscriptions:\n") + failure_text_in_hand();
    try {
      User::instance().error(message);
    } catch (...) {
      log_record(message + "\n");
    }
  } catch (...) {
  }
}

}  // namespace

Model_singleton_view::Model_singleton_view()
    : project_listener_(nullptr), model_listener_(nullptr), model_(&No_model::instance()) {
  Project& project = Project::instance();
  project_listener_ = new Project_listener(this, &Model_singleton_view::current_model_changed);
  project.attach_current_model_listener(project_listener_, true);
  // A throwing constructor runs no destructor, so the project listener attached just above must be
  // detached here before rethrowing.
  try {
    if (project.model_count() > 0) follow_model(project.current_model());
  } catch (...) {
    project.attach_current_model_listener(project_listener_, false);
    throw;
  }
}

Model_singleton_view::~Model_singleton_view() {
  try {
    Project::instance().attach_current_model_listener(project_listener_, false);
  } catch (...) {
    report_in_destructor();
  }
  try {
    // The null model never got a listener, so only a real model is detached from.
    if (is_real(*model_)) model_->kit().attach(model_listener_, false);
  } catch (...) {
    report_in_destructor();
  }
  project_listener_ = nullptr;
  model_listener_ = nullptr;
  model_ = &No_model::instance();
}

void Model_singleton_view::current_model_changed(Model& model) {
  // Following comes first so that the derived reaction already sees model() as the new model.
  follow_model(model);
  renew_current_model(model);
}

void Model_singleton_view::follow_model(Model& model) {
  // Detaching comes before model_ moves, because the listener belongs to the old model's kit.
  if (is_real(*model_)) {
    model_->kit().attach(model_listener_, false);
    model_listener_ = nullptr;
  }
  model_ = &model;
  if (!is_real(model)) return;
  model_listener_ = new Model_listener(this, &Model_singleton_view::renew);
  model.kit().attach(model_listener_, true);
}

}  // namespace QV
