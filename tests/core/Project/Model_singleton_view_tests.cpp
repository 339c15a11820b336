/*
 * Checks Model_singleton_view, a view that follows one model of a project. It tracks the project's
 * current model, keeps a single listener on the model it follows, and passes that model's change
 * events on as renew calls. Recording_view logs both reactions as text, so each test compares a
 * call sequence. The fixture registers a protocol view before making the Project_impl, since the
 * project tests show a Project_impl can not be made without one.
 */
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/No_model.h"
#include "Project/Model_singleton_view.h"
#include "Project/Project_impl.h"
#include "Project/Protocol_view.h"
#include "support/Engine_prototypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QV::Model;

namespace {

// Records its two reactions: "current <n>" with the model's place in the project ("none" for
// the null model) and "renew <hint>".
class Recording_view : public QV::Model_singleton_view {
 public:
  // The project is kept only to turn the followed model into its index for the log.
  explicit Recording_view(QV::Project& project) : project_(&project) {}
  // Finds the model among the project's models by address. A model not in the list, such as the
  // null model, logs "none".
  void renew_current_model(Model& model) override {
    std::string where = "none";
    for (int i = 0; i < project_->model_count(); ++i)
      if (&project_->model(i) == &model) where = std::to_string(i);
    calls.push_back("current " + where);
  }
  // The hint is logged as its number; the tests show moved logs 1 and changed logs 0.
  void renew(QV::Model_event::Hint hint) override { calls.push_back("renew " + std::to_string(hint)); }

  std::vector<std::string> calls;

 private:
  QV::Project* project_;
};

}  // namespace

class Singleton_views : public km_test::Engine_prototypes {
 protected:
  Singleton_views() {
    QV::add_adopted<QV::Protocol_view>(new QV::No_protocol_view);
    project = new QV::Project_impl;
    QV::add_adopted<QV::Project>(project);
  }

  // Clones the registered Model prototype and adds it to the project. The returned pointer is for
  // comparisons only.
  Model* add() {
    Model* m = QV::prototype<Model>().clone();
    project->add_model(m);
    return m;
  }

  QV::Project_impl* project = nullptr;  // owned by the repository
};

// On an empty project the view follows the null model without any call. The first add makes that
// model current, which logs "current 0" and leaves one listener on it.
TEST_F(Singleton_views, made_on_an_empty_project_follow_the_first_model_added) {
  Recording_view view(*project);
  EXPECT_EQ(&view.model(), &QV::No_model::instance());
  EXPECT_TRUE(view.calls.empty());
  Model* a = add();
  EXPECT_EQ(&view.model(), a);
  EXPECT_EQ(view.calls, std::vector<std::string>{"current 0"});
  EXPECT_EQ(a->kit().listener_count(), 1);
  // The followed model's changes reach the view with their hint.
  a->kit().notify(QV::Model_event::moved);
  a->kit().notify(QV::Model_event::changed);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"current 0", "renew 1", "renew 0"}));
}

// A view made after models exist follows the current one, the last added, but renew_current_model
// is not called while it is built.
TEST_F(Singleton_views, made_on_a_project_with_models_follow_its_current_model_without_renewing) {
  add();
  Model* b = add();
  Recording_view view(*project);
  EXPECT_EQ(&view.model(), b);
  EXPECT_EQ(b->kit().listener_count(), 1);
  EXPECT_TRUE(view.calls.empty());
}

// Switching the current model moves the single listener, so the notify on b after the switch adds
// nothing to the log.
TEST_F(Singleton_views, move_their_one_subscription_with_the_current_model) {
  Model* a = add();
  Model* b = add();
  Recording_view view(*project);
  project->set_current_model(*a);
  EXPECT_EQ(a->kit().listener_count(), 1);
  EXPECT_EQ(b->kit().listener_count(), 0);
  b->kit().notify(QV::Model_event::moved);  // no longer followed
  // Setting the same model again renews again and keeps exactly one subscription.
  project->set_current_model(*a);
  EXPECT_EQ(a->kit().listener_count(), 1);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"current 0", "current 0"}));

  project->set_current_model(*b);
  EXPECT_EQ(a->kit().listener_count(), 0);
  EXPECT_EQ(b->kit().listener_count(), 1);
  EXPECT_EQ(&view.model(), b);
}

// After the last model is removed the view follows the null model. The removed model keeps no
// listener, so notifying it logs nothing.
TEST_F(Singleton_views, follow_the_null_model_after_the_last_model_goes) {
  add();
  Recording_view view(*project);
  std::unique_ptr<Model> removed(project->remove_model(0));
  EXPECT_EQ(&view.model(), &QV::No_model::instance());
  EXPECT_EQ(view.calls, std::vector<std::string>{"current none"});
  EXPECT_EQ(removed->kit().listener_count(), 0);
  removed->kit().notify(QV::Model_event::changed);
  EXPECT_EQ(view.calls.size(), 1u);
}

// The view's destructor drops both its model listener and its project listener. Afterwards
// set_current_model reaches only the live view.
TEST_F(Singleton_views, end_both_subscriptions_when_they_go) {
  Model* a = add();
  {
    Recording_view view(*project);
    EXPECT_EQ(a->kit().listener_count(), 1);
  }
  EXPECT_EQ(a->kit().listener_count(), 0);
  // The project no longer runs the deleted view; a live one still is.
  Recording_view other(*project);
  project->set_current_model(*a);
  EXPECT_EQ(other.calls, std::vector<std::string>{"current 0"});
}

// follow_model moves the listener to a while b stays current. Only the renew for a's event is
// logged, with no "current" entry.
TEST_F(Singleton_views, may_follow_another_model_than_the_current_one) {
  Model* a = add();
  Model* b = add();
  Recording_view view(*project);
  view.follow_model(*a);
  EXPECT_EQ(a->kit().listener_count(), 1);
  EXPECT_EQ(b->kit().listener_count(), 0);
  a->kit().notify(QV::Model_event::moved);
  EXPECT_EQ(view.calls, std::vector<std::string>{"renew 1"});
}
