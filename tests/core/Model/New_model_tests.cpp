/*
 * Tests the New_model command. At construction the command takes its own copy of the
 * New_model_impl service registered in the prototype repository, and each execute hands the
 * command's name to that copy. The fixture registers a protocol view and a project, both owned by
 * the repository. With the console service, each execution adds a fresh model to the project and
 * makes it current. A missing service, a service whose clone is null, a missing model prototype or
 * a missing project each cause a Flaw.
 */
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/New_model.h"
#include "Model/New_model_console.h"
#include "Model/No_model.h"
#include "Project/Project_impl.h"
#include "Project/Protocol_view.h"
#include "Util/Own.h"
#include "Util/Type_name.h"
#include "support/Engine_prototypes.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using km_test::flaw_description;

namespace {

// A service whose clone gives none.
struct Barren_service : QV::New_model_impl {
  // A null clone is what makes the command's construction fail in the test below.
  QV::New_model_impl* clone() const override { return nullptr; }
  void do_new(const QV::Text&) override {}
};

// Records the names it is asked to make models with.
struct Naming_service : QV::New_model_impl {
  // Keeps a pointer to the caller's vector, so every clone appends to the same vector.
  explicit Naming_service(std::vector<std::string>& names) : names_(&names) {}
  QV::New_model_impl* clone() const override { return new Naming_service(*names_); }
  void do_new(const QV::Text& name) override { names_->push_back(name.c_str()); }
  std::vector<std::string>* names_;
};

}  // namespace

class New_models : public km_test::Engine_prototypes {
 protected:
  New_models() {
    // add_adopted gives ownership to the repository; project is kept as a raw pointer only for
    // inspection.
    QV::add_adopted<QV::Protocol_view>(new QV::No_protocol_view);
    project = new QV::Project_impl;
    QV::add_adopted<QV::Project>(project);
  }
  QV::Project_impl* project = nullptr;  // owned by the repository
};

TEST_F(New_models, each_execution_under_the_console_service_adds_a_new_current_model) {
  QV::add_adopted<QV::New_model_impl>(new QV::New_model_console);
  QV::New_model command("Other");
  EXPECT_STREQ(command.name().c_str(), "Other");
  command.execute();
  ASSERT_EQ(project->model_count(), 1);
  QV::Model& first = project->model(0);
  EXPECT_EQ(&project->current_model(), &first);
  command.execute();
  ASSERT_EQ(project->model_count(), 2);
  EXPECT_NE(&project->model(1), &first);
  EXPECT_EQ(&project->current_model(), &project->model(1));

  // A fresh working model, whatever the name was.
  QV::Model& made = project->model(1);
  EXPECT_EQ(made.atom_count(), 0);
  // The name "Other" does not reach the file name, which stays "New.qvl".
  EXPECT_STREQ(made.kit().file_name.c_str(), "New.qvl");
  EXPECT_TRUE(made.kit().has_rigid_body());
  EXPECT_NE(&made, &QV::prototype<QV::Model>());
}

TEST_F(New_models, the_command_hands_its_name_to_its_own_copy_of_the_service) {
  std::vector<std::string> names;
  QV::add_adopted<QV::New_model_impl>(new Naming_service(names));
  QV::New_model command("Crystal");
  command.execute();
  command.execute();
  EXPECT_EQ(names, (std::vector<std::string>{"Crystal", "Crystal"}));
}

// With no service registered, the lookup fails on a type mismatch against void; with the barren
// service, the null clone leaves the command's Own holder uninitialized.
TEST_F(New_models, a_missing_or_barren_service_fails_at_construction) {
  EXPECT_EQ(flaw_description([] { QV::New_model command("New"); }),
            "'class QV::New_model_impl *' and 'void' are different types.");
  QV::add_adopted<QV::New_model_impl>(new Barren_service);
  EXPECT_EQ(flaw_description([] { QV::New_model command("New"); }),
            QV::type_name(typeid(QV::Own<QV::New_model_impl>)).c_str() +
                std::string(" invariant violation: not initialized."));
}

TEST_F(New_models, without_a_model_prototype_the_console_service_makes_no_model) {
  // empty_repository clears the prototypes, so the protocol view, project and service are
  // registered again, this time with no model prototype.
  empty_repository();
  QV::add_adopted<QV::Protocol_view>(new QV::No_protocol_view);
  project = new QV::Project_impl;
  QV::add_adopted<QV::Project>(project);
  QV::add_adopted<QV::New_model_impl>(new QV::New_model_console);
  QV::New_model command("New");
  EXPECT_EQ(flaw_description([&] { command.execute(); }), "'class QV::Model *' and 'void' are different types.");
  // The failed execution adds nothing to the project.
  EXPECT_EQ(project->model_count(), 0);
}

TEST_F(New_models, without_a_project_the_console_service_makes_no_model) {
  empty_repository();
  QV::add_adopted<QV::New_model_impl>(new QV::New_model_console);
  QV::New_model command("New");
  // With no Project in the repository, execute fails with a message that names the Project type.
  EXPECT_EQ(flaw_description([&] { command.execute(); }), "'class QV::Project *' and 'void' are different types.");
}
