/*
 * Checks Project_impl: its list of models, which model is current, the listeners told about
 * current, added and removed models, errors for bad indices and references, and the shared tools
 * that follow the current model. The fixture registers a protocol view, the project and a console
 * New_model_impl in the prototype repository, then attaches three logging listeners. Most tests
 * compare the logged events: "current n", "added n" or "removed n", where n is the model's index
 * when the listener runs, "none" for the null model, or "outside" for a model no longer in the
 * list. A removed model is handed back for the caller to delete.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_impl.h"
#include "Atom/Element.h"
#include "Factory/Prototype_repository.h"
#include "Measures/Measure_geometry.h"
#include "Measures/Unit.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/New_model_console.h"
#include "Model/No_model.h"
#include "Project/Project_impl.h"
#include "Project/Project_tools.h"
#include "Project/Protocol.h"
#include "Project/Protocol_view.h"
#include "support/Engine_prototypes.h"
#include "support/Flaw_description.h"
#include "support/Recording_visuals.h"
#include "Util/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using QV::Model;
using km_test::flaw_description;

namespace {

// Wraps a std::function as the project's one-argument listener command, so the tests can attach
// lambdas by raw pointer.
struct Model_action : QV::Command_1<Model&> {
  explicit Model_action(std::function<void(Model&)> f) : f_(std::move(f)) {}
  void execute(Model& m) override { f_(m); }
  std::function<void(Model&)> f_;
};

}  // namespace

class Projects : public km_test::Engine_prototypes {
 protected:
  // The protocol view is registered before Project_impl is built, since the last test shows the
  // constructor fails without one. The true argument attaches a listener, and false detaches it.
  Projects() {
    QV::add_adopted<QV::Protocol_view>(new QV::No_protocol_view);
    project = new QV::Project_impl;
    QV::add_adopted<QV::Project>(project);
    QV::add_adopted<QV::New_model_impl>(new QV::New_model_console);
    project->attach_current_model_listener(new Model_action([this](Model& m) { events.push_back(label("current", m)); }),
                                           true);
    project->attach_added_model_listener(new Model_action([this](Model& m) { events.push_back(label("added", m)); }),
                                         true);
    project->attach_removed_model_listener(
        new Model_action([this](Model& m) { events.push_back(label("removed", m)); }), true);
  }

  // The label is resolved while the listener runs, so a model already taken out of the list reads
  // "outside".
  std::string label(const char* what, Model& m) const {
    if (&m == &QV::No_model::instance()) return std::string(what) + " none";
    for (int i = 0; i < project->model_count(); ++i)
      if (&project->model(i) == &m) return std::string(what) + " " + std::to_string(i);
    return std::string(what) + " outside";
  }

  // The clone is not yet in any project. The caller adds it or deletes it.
  Model* new_model() { return QV::prototype<Model>().clone(); }

  QV::Project_impl* project = nullptr;  // owned by the repository
  std::vector<std::string> events;
};

// The repository returns this project as Project::instance. It starts empty with its invariant
// holding, and model(0) fails with the model count in the message.
TEST_F(Projects, is_found_in_the_repository_and_starts_empty_with_the_null_model) {
  EXPECT_EQ(&QV::Project::instance(), project);
  EXPECT_EQ(project->model_count(), 0);
  EXPECT_TRUE(project->invariant());
  EXPECT_EQ(flaw_description([&] { project->model(0); }), "Index 0 is out of range: the project has 0 models.");
}

// Asking an empty project for its current model makes one. "current 0" comes before "added 0", so
// the new model is current before the added listeners run.
TEST_F(Projects, asking_an_empty_project_for_its_current_model_makes_one) {
  Model& made = project->current_model();
  EXPECT_NE(&made, &QV::No_model::instance());
  EXPECT_EQ(project->model_count(), 1);
  EXPECT_EQ(&project->current_model(), &made);
  EXPECT_EQ(events, (std::vector<std::string>{"current 0", "added 0"}));
  EXPECT_TRUE(project->invariant());
}

// The first add makes first current, which focuses its window once. The second add makes the new
// model current instead. set_current_model then focuses first's window again, giving two set_focus
// calls.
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

// Removing the middle of three makes model 0 current, and that is logged before "removed outside"
// because the model has already left the list. Removing a model that is not in the list fails and
// changes nothing. Emptying the list ends with "current none", and removing from the empty project
// throws.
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

// close on a model in the project takes it out of the list, so second must not be used afterwards.
// close on a model outside any project fails, and that model stays usable.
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

// A model that closes gives its atoms' memory back to the system: the pool its atoms came from
// keeps none of the huge chunks they filled.
TEST_F(Projects, a_model_that_closes_gives_the_memory_of_its_atoms_back) {
#ifdef QV_POOLS_OFF
  GTEST_SKIP() << "objects come from the heap one by one under the address sanitizer";
#endif
  // 40000 oxygen atoms fill a grid of 40 x 40 x 25: x = i % 40, y = (i / 40) % 40 and z = i /
  // 1600, running 0..24. Filling must reserve more than four huge chunks beyond the starting size.
  // Closing the model must bring the pool back to under one huge chunk above that start.
  QV::Block_pool& atoms = QV::pool_of<QV::Atom_impl>();
  const std::size_t before = atoms.reserved_bytes();
  project->add_model(new_model());
  Model& model = project->model(0);
  QV::Default_builder builder;
  for (int i = 0; i < 40000; ++i) builder.add_atom(model, QV::Element("O")).set_position(i % 40, (i / 40) % 40, i / 1600);
  const std::size_t filled = atoms.reserved_bytes();
  ASSERT_GT(filled, before + 4 * QV::Block_pool::huge_chunk_bytes);
  model.close();
  EXPECT_LT(atoms.reserved_bytes(), before + QV::Block_pool::huge_chunk_bytes) << "of " << filled;
}

// Detaching a listener that was never attached fails with "No such reference.", and attaching a
// null listener throws.
TEST_F(Projects, listeners_not_attached_can_not_be_detached) {
  Model_action stranger([](Model&) {});
  EXPECT_EQ(flaw_description([&] { project->attach_added_model_listener(&stranger, false); }), "No such reference.");
  EXPECT_THROW(project->attach_removed_model_listener(nullptr, true), QV::Flaw);
}

// After any removal the first remaining model becomes current, even when the removed model was not
// the current one.
TEST_F(Projects, the_first_model_of_the_list_becomes_current_after_any_removal) {
  // Models A, B, C (0, 1, 2); which one is current, which one goes, which one is current after.
  const struct {
    int current;
    int removed;
    int current_after;  // index among the models left
  } cases[] = {
      {2, 2, 0},  // C goes: A, not the neighbour B
      {1, 0, 0},  // A goes while B is current: B, now first, stays current
      {1, 2, 0},  // C goes while B is current: A
  };
  for (const auto& c : cases) {
    // Each case builds its own project, so the fixture's listeners, which sit on the repository's
    // project, log nothing here.
    auto p = std::make_unique<QV::Project_impl>();
    std::vector<Model*> held;
    for (int i = 0; i < 3; ++i) {
      held.push_back(new_model());
      p->add_model(held.back());
    }
    p->set_current_model(*held[c.current]);
    std::unique_ptr<Model> removed(p->remove_model(*held[c.removed]));
    EXPECT_EQ(&p->current_model(), &p->model(c.current_after)) << c.current << " " << c.removed;
    // held is kept in step with the project's list so the index after removal can be checked
    // against the model itself.
    held.erase(held.begin() + c.removed);
    EXPECT_EQ(&p->model(c.current_after), held[c.current_after]);
  }
}

// Setting the model that is already current notifies the listeners again rather than skipping the
// call.
TEST_F(Projects, setting_the_current_model_again_still_tells_the_listeners) {
  project->add_model(new_model());
  events.clear();
  project->set_current_model(project->model(0));
  project->set_current_model(project->model(0));
  EXPECT_EQ(events, (std::vector<std::string>{"current 0", "current 0"}));
}

// The fixture's listeners also run, but only these three write to order. They run in the order
// they were attached, and detaching the second leaves first and third in that order.
TEST_F(Projects, listeners_run_in_the_order_they_were_attached_and_each_one_as_often) {
  std::vector<std::string> order;
  auto* second = new Model_action([&](Model&) { order.push_back("second"); });
  project->attach_current_model_listener(new Model_action([&](Model&) { order.push_back("first"); }), true);
  project->attach_current_model_listener(second, true);
  project->attach_current_model_listener(new Model_action([&](Model&) { order.push_back("third"); }), true);
  project->add_model(new_model());
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
  // Detaching deletes the listener; the others keep their order.
  project->attach_current_model_listener(second, false);
  order.clear();
  project->set_current_model(project->model(0));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
}

// With one model, removal logs "current none" before "removed outside", leaves the count at 0 with
// the invariant holding, and returns a live model.
TEST_F(Projects, removing_the_last_model_tells_the_null_model_before_the_removal) {
  project->add_model(new_model());
  events.clear();
  std::unique_ptr<Model> removed(project->remove_model(0));
  EXPECT_EQ(events, (std::vector<std::string>{"current none", "removed outside"}));
  EXPECT_EQ(project->model_count(), 0);
  EXPECT_TRUE(project->invariant());
  EXPECT_EQ(removed->atom_count(), 0);  // alive: the caller deletes it
}

// -1, 1 and 7 all fail with the same message for non-const model, const model and remove_model by
// index, and nothing is removed.
TEST_F(Projects, indices_outside_the_list_fail_for_every_indexed_operation) {
  project->add_model(new_model());
  const QV::Project_impl& read_only = *project;
  for (int i : {-1, 1, 7}) {
    const std::string expected = "Index " + std::to_string(i) + " is out of range: the project has 1 models.";
    EXPECT_EQ(flaw_description([&] { project->model(i); }), expected);
    EXPECT_EQ(flaw_description([&] { read_only.model(i); }), expected);
    EXPECT_EQ(flaw_description([&] { project->remove_model(i); }), expected);
  }
  EXPECT_EQ(project->model_count(), 1);
}

// The tools hold a single protocol with an empty name. It tracks the current model's kit through
// adds, a set and removals, and ends on the null model's kit once the list is empty.
TEST_F(Projects, the_current_protocol_follows_the_current_model) {
  QV::Protocol& protocol = project->tools().protocol();
  EXPECT_STREQ(protocol.name().c_str(), "");
  EXPECT_EQ(project->tools().protocols().size(), 1);
  EXPECT_EQ(&project->tools().protocols().at(0), &protocol);
  EXPECT_EQ(protocol.model().atom_count(), 0);

  Model* a = new_model();
  Model* b = new_model();
  project->add_model(a);
  EXPECT_EQ(&protocol.model().kit(), &a->kit());
  project->add_model(b);
  EXPECT_EQ(&protocol.model().kit(), &b->kit());
  project->set_current_model(*a);
  EXPECT_EQ(&protocol.model().kit(), &a->kit());
  delete project->remove_model(*a);
  EXPECT_EQ(&protocol.model().kit(), &b->kit());
  delete project->remove_model(*b);
  EXPECT_EQ(&protocol.model().kit(), &QV::No_model::instance().kit());
}

// While a's busy counter is nonzero, the protocol stays on a through both changes of the current
// model. Lowering the counter does not move it by itself; the next change does. So the test sets a
// and then b, and the protocol ends on b.
TEST_F(Projects, the_protocol_stays_on_its_model_while_a_simulator_runs_on_it) {
  QV::Protocol& protocol = project->tools().protocol();
  Model* a = new_model();
  Model* b = new_model();
  project->add_model(a);
  // A simulator raises its model's run counter for the length of a run.
  ++a->kit().busy;
  project->add_model(b);
  EXPECT_EQ(&project->current_model(), b);
  EXPECT_EQ(&protocol.model().kit(), &a->kit());
  project->set_current_model(*b);
  EXPECT_EQ(&protocol.model().kit(), &a->kit());
  // After the run the next change of the current model reaches the protocol again.
  --a->kit().busy;
  project->set_current_model(*a);
  project->set_current_model(*b);
  EXPECT_EQ(&protocol.model().kit(), &b->kit());
}

// In each model the two atoms sit at (1, 1, 1) and (1, 1 + gap, 1), so their distance equals the
// gap. report measures on the current model: first b, the last added, with 5, then a, with 3, both
// read in unit "A".
TEST_F(Projects, its_one_geometry_tool_measures_on_whichever_model_is_current) {
  QV::Measure_geometry& tool = project->tools().geometry();
  // Two models with atoms 0 and 1 three and five apart.
  Model* models[2] = {new_model(), new_model()};
  const double gaps[2] = {3, 5};
  QV::Default_builder builder;
  for (int m = 0; m < 2; ++m) {
    builder.add_atom(*models[m], QV::Element("C")).set_position(1, 1, 1);
    builder.add_atom(*models[m], QV::Element("C")).set_position(1, 1 + gaps[m], 1);
    project->add_model(models[m]);
  }
  QV::Text report;
  tool.report(report);
  EXPECT_NEAR(tool.measure().value_in("A"), 5, 1e-12);
  project->set_current_model(*models[0]);
  tool.report(report);
  EXPECT_NEAR(tool.measure().value_in("A"), 3, 1e-12);
  EXPECT_EQ(&project->tools().geometry(), &tool);
}

// Restarting the repository leaves no protocol view registered, so building a Project_impl fails
// with a flaw naming the type mismatch. The repository is restarted again afterwards as well.
TEST(Project_without_a_protocol_view, can_not_be_made) {
  QV::Prototype_repository::instance().restart();
  EXPECT_EQ(flaw_description([] { QV::Project_impl project; }),
            "'class QV::Protocol_view *' and 'void' are different types.");
  QV::Prototype_repository::instance().restart();
}
