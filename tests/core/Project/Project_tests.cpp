#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/New_model_console.h"
#include "Model/No_model.h"
#include "Project/Project_impl.h"
#include "support/Engine_prototypes.h"
#include "support/Flaw_description.h"
#include "support/Recording_visuals.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using QV::Model;
using km_test::flaw_description;

namespace {

template <class Interface>
void file(Interface* service) {
  QV::Any entry(new QV::Any::Adopt_holder<Interface*>(service));
  QV::Prototype_repository::instance().add(entry);
}

struct Model_action : QV::Command_1<Model&> {
  explicit Model_action(std::function<void(Model&)> f) : f_(std::move(f)) {}
  void execute(Model& m) override { f_(m); }
  std::function<void(Model&)> f_;
};

}  // namespace

class Projects : public km_test::Engine_prototypes {
 protected:
  Projects() {
    project = new QV::Project_impl;
    file<QV::Project>(project);
    file<QV::New_model_impl>(new QV::New_model_console);
    project->attach_current_model_listener(new Model_action([this](Model& m) { events.push_back(label("current", m)); }),
                                           true);
    project->attach_added_model_listener(new Model_action([this](Model& m) { events.push_back(label("added", m)); }),
                                         true);
    project->attach_removed_model_listener(
        new Model_action([this](Model& m) { events.push_back(label("removed", m)); }), true);
  }

  std::string label(const char* what, Model& m) const {
    if (&m == &QV::No_model::instance()) return std::string(what) + " none";
    for (int i = 0; i < project->model_count(); ++i)
      if (&project->model(i) == &m) return std::string(what) + " " + std::to_string(i);
    return std::string(what) + " outside";
  }

  Model* new_model() { return QV::prototype<Model>().clone(); }

  QV::Project_impl* project = nullptr;  // owned by the repository
  std::vector<std::string> events;
};

TEST_F(Projects, is_found_in_the_repository_and_starts_empty_with_the_null_model) {
  EXPECT_EQ(&QV::Project::instance(), project);
  EXPECT_EQ(project->model_count(), 0);
  EXPECT_TRUE(project->invariant());
  EXPECT_EQ(flaw_description([&] { project->model(0); }), "Index 0 is out of range: the project has 0 models.");
}

TEST_F(Projects, asking_an_empty_project_for_its_current_model_makes_one) {
  Model& made = project->current_model();
  EXPECT_NE(&made, &QV::No_model::instance());
  EXPECT_EQ(project->model_count(), 1);
  EXPECT_EQ(&project->current_model(), &made);
  EXPECT_EQ(events, (std::vector<std::string>{"current 0", "added 0"}));
  EXPECT_TRUE(project->invariant());
}

TEST_F(Projects, an_added_model_becomes_current_and_its_windows_take_the_focus) {
  Model* first = new_model();
  km_test::Call_journal journal;
  first->kit().add_view(new km_test::Recording_model_view(*first, "window", &journal));
  project->add_model(first);
  project->add_model(new_model());
  EXPECT_EQ(&project->current_model(), &project->model(1));
  events.clear();
  project->set_current_model(*first);
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"window.set_focus", "window.set_focus"}));
  EXPECT_EQ(events, std::vector<std::string>{"current 0"});
}

TEST_F(Projects, a_removed_model_goes_back_to_the_caller_and_the_first_model_becomes_current) {
  project->add_model(new_model());
  project->add_model(new_model());
  project->add_model(new_model());
  Model* second = &project->model(1);
  events.clear();
  std::unique_ptr<Model> removed(project->remove_model(*second));
  EXPECT_EQ(removed.get(), second);
  EXPECT_EQ(project->model_count(), 2);
  EXPECT_EQ(&project->current_model(), &project->model(0));
  EXPECT_EQ(events, (std::vector<std::string>{"current 0", "removed outside"}));

  EXPECT_EQ(flaw_description([&] { project->remove_model(*removed); }), "No such reference.");
  EXPECT_EQ(project->model_count(), 2);

  events.clear();
  delete project->remove_model(1);
  delete project->remove_model(0);
  EXPECT_EQ(events, (std::vector<std::string>{"current 0", "removed outside", "current none", "removed outside"}));
  EXPECT_TRUE(project->invariant());
  EXPECT_THROW(project->remove_model(0), QV::Flaw);
}

TEST_F(Projects, a_model_that_closes_leaves_the_project_and_is_deleted) {
  project->add_model(new_model());
  project->add_model(new_model());
  Model& second = project->model(1);
  second.close();
  EXPECT_EQ(project->model_count(), 1);

  std::unique_ptr<Model> outside(new_model());
  EXPECT_EQ(flaw_description([&] { outside->close(); }), "No such reference.");
  EXPECT_EQ(outside->atom_count(), 0);  // still alive
}

TEST_F(Projects, listeners_not_attached_can_not_be_detached) {
  Model_action stranger([](Model&) {});
  EXPECT_EQ(flaw_description([&] { project->attach_added_model_listener(&stranger, false); }), "No such reference.");
  EXPECT_THROW(project->attach_removed_model_listener(nullptr, true), QV::Flaw);
}
