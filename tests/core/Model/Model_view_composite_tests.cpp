/*
 * Tests the composite that a model's kit keeps for its windows. Each test registers recording
 * views through the kit, drives the composite, and compares the shared call journal with the
 * expected sequence of labelled calls. The composite is visible when any member is visible. Window
 * calls reach the members in the order they were added. Renewals skip the windows and go to the
 * atom and bond visuals instead. A clone keeps only the members whose own clone is not null.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Model_view_composite.h"
#include "Model_fixture.h"
#include "support/Flaw_description.h"
#include "support/Recording_visuals.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using km_test::Recording_model_view;

class Model_view_composites : public km_test::Model_fixture {
 protected:
  // A reference to the composite inside the model's kit; views added through add end up in it.
  QV::Model_view_composite& views = model->kit().views();
  // Every recording view and visual writes into this one journal, so a single vector shows how
  // calls interleave across members.
  km_test::Call_journal journal;

  // The kit takes the new view; the raw pointer is returned only so a test can flip flags such as
  // visible or copyable afterwards.
  Recording_model_view* add(const std::string& label) {
    Recording_model_view* v = new Recording_model_view(*model, label, &journal);
    model->kit().add_view(v);
    return v;
  }
};

TEST_F(Model_view_composites, is_visible_when_any_window_is) {
  // The composite starts with no members, so it reports not visible; later one visible member is
  // enough, whichever one it is.
  EXPECT_FALSE(views.is_visible());
  Recording_model_view* first = add("first");
  Recording_model_view* second = add("second");
  EXPECT_FALSE(views.is_visible());
  second->visible = true;
  EXPECT_TRUE(views.is_visible());
  first->visible = true;
  second->visible = false;
  EXPECT_TRUE(views.is_visible());
  EXPECT_EQ(&views.model(), model.get());
}

TEST_F(Model_view_composites, forwards_window_calls_to_each_window_in_order) {
  add("first");
  add("second");
  // Each case pairs a composite call with the journal it should leave; hook is expected to leave
  // an empty journal, so it does not reach the windows.
  const struct {
    std::function<void()> call;
    std::vector<std::string> recorded;
  } cases[] = {
      {[&] { views.fit_to_screen(); }, {"first.fit_to_screen", "second.fit_to_screen"}},
      {[&] { views.set_z_viewpoint(); }, {"first.set_z_viewpoint", "second.set_z_viewpoint"}},
      {[&] { views.set_level_of_details(3); }, {"first.set_level_of_details 3", "second.set_level_of_details 3"}},
      {[&] { views.set_focus(); }, {"first.set_focus", "second.set_focus"}},
      {[&] { views.hook(); }, {}},
  };
  for (const auto& c : cases) {
    // Cleared for each case so each expectation sees only the entries from that call.
    journal.calls.clear();
    c.call();
    EXPECT_EQ(journal.calls, c.recorded);
  }
}

// Both renewals go to atoms, then bonds, in model order, and not to the windows; the geometry's
// (a step of a run) moves the drawings and renews nothing else.
TEST_F(Model_view_composites, renewals_go_to_atoms_then_bonds_in_model_order_and_not_the_windows) {
  add("window");
  QV::Atom& a = atom("C");
  QV::Atom& b = atom("O", 1.2);
  QV::Atom& c = atom("H", -1);
  bond(a, b);
  bond(a, c);
  // n numbers the atom visuals 0, 1 and 2 in the order a, b, c, which is also their model order.
  int n = 0;
  for (QV::Atom* x : {&a, &b, &c})
    x->kit().add_visual(new km_test::Recording_visual_atom(x->kit(), "atom" + std::to_string(n++), &journal));
  for (int i = 0; i < 2; ++i)
    model->bond(i).kit().add_visual(
        new km_test::Recording_visual_bond(model->bond(i).kit(), "bond" + std::to_string(i), &journal));
  // For renew_visuals each bond visual is expected to record three calls (renew_view,
  // renew_geometry, update) and each atom visual one; renew_geometry gives one call per visual.
  // Neither list has an entry for the window.
  const struct {
    const char* what;
    std::function<void()> renew;
    std::vector<std::string> calls;
  } cases[] = {
      {"visuals", [&] { views.renew_visuals(); },
       {"atom0.renew", "atom1.renew", "atom2.renew", "bond0.renew_view", "bond0.renew_geometry", "bond0.update",
        "bond1.renew_view", "bond1.renew_geometry", "bond1.update"}},
      {"geometry", [&] { views.renew_geometry(); },
       {"atom0.renew_geometry", "atom1.renew_geometry", "atom2.renew_geometry", "bond0.renew_geometry",
        "bond1.renew_geometry"}},
  };
  for (const auto& c : cases) {
    journal.calls.clear();
    c.renew();
    EXPECT_EQ(journal.calls, c.calls) << c.what;
  }
}

TEST_F(Model_view_composites, a_clone_holds_the_clones_that_are_not_none) {
  add("fixed");
  add("copyable")->copyable = true;
  // The model is cloned first so the composite's clone has a target model to bind its members to.
  std::unique_ptr<QV::Model> other(model->clone());
  // The flag is passed as true, and the journal below shows each member receiving it as "clone 1".
  std::unique_ptr<QV::Model_view> copy(views.clone(*other, true));
  auto& composite = dynamic_cast<QV::Model_view_composite&>(*copy);
  EXPECT_EQ(&composite.model(), other.get());
  // Only the copyable member is kept: "fixed" was still asked to clone, as the journal shows, but
  // gives nothing and is dropped.
  ASSERT_EQ(composite.size(), 1);
  auto& member = dynamic_cast<Recording_model_view&>(composite.at(0));
  EXPECT_EQ(member.label, "copyable");
  EXPECT_EQ(&member.model(), other.get());
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"fixed.clone 1", "copyable.clone 1"}));
}

TEST_F(Model_view_composites, refuses_a_null_view_and_checks_its_index) {
  // add_view rejects null with a Flaw and leaves the composite empty, so the index check that
  // follows runs against zero members.
  EXPECT_THROW(model->kit().add_view(nullptr), QV::Flaw);
  EXPECT_EQ(views.size(), 0);
  EXPECT_EQ(km_test::flaw_description([&] { views.at(0); }),
            "Index 0 is out of range: the view composite has 0 views.");
}
