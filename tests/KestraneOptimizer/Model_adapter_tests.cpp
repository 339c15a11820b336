#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Order.h"
#include "ChemTools/Force_field.h"
#include "Event/Command.h"
#include "Interaction/Composite_interaction.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Model/Model_kit.h"
#include "Model_adapter.h"
#include "support/Typed_models.h"
#include "support/Flaw_description.h"
#include "support/Hint_action.h"
#include "support/Recording_interaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using QV::Model_adapter;

namespace {

using km_test::Hint_action;

std::vector<double> positions(const QV::Model& model) {
  std::vector<double> p;
  for (int i = 0; i < model.atom_count(); ++i) {
    p.push_back(model.atom(i).x());
    p.push_back(model.atom(i).y());
    p.push_back(model.atom(i).z());
  }
  return p;
}

// Moves the adapter's cursor to coordinate k.
void seek(Model_adapter& adapter, int k) {
  adapter.rewind();
  for (int i = 0; i < k; ++i) adapter.next();
}

std::string text_thrown(const std::function<void()>& f) {
  try {
    f();
  } catch (const QV::Text& t) {
    return t.c_str();
  }
  return "(nothing thrown)";
}

}  // namespace

class Model_adapters : public km_test::Typed_models {};

TEST_F(Model_adapters, walk_the_coordinates_atom_by_atom_and_undo_trial_moves_of_the_atoms_moved_only) {
  std::unique_ptr<QV::Model> model = water();
  Model_adapter adapter(*model);
  ASSERT_EQ(adapter.count(), 9);
  const std::vector<double> start = positions(*model);
  adapter.rewind();
  for (int k = 0; k < 9; ++k, adapter.next()) EXPECT_EQ(adapter.current(), start[k]) << k;

  // Two shifts of atom 2 and one of atom 0: each atom listed once, in the order of its first move.
  seek(adapter, 7);
  adapter.shift(0.25);
  seek(adapter, 6);
  adapter.shift(-0.5);
  seek(adapter, 1);
  adapter.shift(0.125);
  EXPECT_EQ(adapter.changed_atoms(), (std::vector<int>{2, 0}));
  EXPECT_EQ(model->atom(2).y(), start[7] + 0.25);
  EXPECT_EQ(model->atom(2).x(), start[6] - 0.5);
  EXPECT_EQ(model->atom(0).y(), start[1] + 0.125);

  adapter.retrieve();
  EXPECT_EQ(positions(*model), start);
  EXPECT_TRUE(adapter.changed_atoms().empty());

  // A stored move stays; retrieving right after a store changes nothing.
  seek(adapter, 3);
  adapter.shift(0.01);
  adapter.store();
  const std::vector<double> stored = positions(*model);
  adapter.retrieve();
  EXPECT_EQ(positions(*model), stored);
  EXPECT_EQ(stored[3], start[3] + 0.01);
}

TEST_F(Model_adapters, keep_the_energy_between_moves_and_bring_the_checkpoint_energy_back) {
  // The journal outlives the model, whose recording term writes into it when deleted.
  std::vector<std::string> journal;
  std::unique_ptr<QV::Model> model = water();
  model->kit().interactions().add(new km_test::Recording_interaction(journal, "term"));
  Model_adapter adapter(*model);
  auto evaluations = [&] { return std::count(journal.begin(), journal.end(), "term energy"); };

  const double e0 = adapter.value();
  EXPECT_EQ(adapter.value(), e0);
  EXPECT_EQ(evaluations(), 1);
  adapter.store();

  seek(adapter, 4);
  adapter.shift(0.1);
  EXPECT_FALSE(adapter.energy_valid());
  const double e1 = adapter.value();
  EXPECT_NE(e1, e0);
  EXPECT_EQ(evaluations(), 2);
  adapter.retrieve();
  EXPECT_EQ(adapter.value(), e0);
  EXPECT_EQ(evaluations(), 2);

  // The gradient leaves the cache alone; value_and_gradient evaluates the energy apart only
  // when the coordinates moved since.
  std::vector<double> g(adapter.count());
  adapter.gradient(g);
  EXPECT_EQ(adapter.value_and_gradient(g), e0);
  EXPECT_EQ(evaluations(), 2);
  seek(adapter, 0);
  adapter.shift(0.05);
  EXPECT_EQ(adapter.value_and_gradient(g), adapter.value());
  EXPECT_EQ(evaluations(), 3);
}

TEST_F(Model_adapters, give_minus_the_force_as_gradient_which_matches_differences_of_the_energy) {
  for (int which = 0; which < 2; ++which) {
    std::unique_ptr<QV::Model> model = which == 0 ? water() : dipeptide();
    Model_adapter adapter(*model);
    std::vector<double> g(adapter.count());
    adapter.gradient(g);
    const double h = 1e-5;
    double largest = 0, worst = 0;
    for (int k = 0; k < adapter.count(); ++k) {
      seek(adapter, k);
      adapter.shift(h);
      const double up = adapter.value();
      adapter.retrieve();
      seek(adapter, k);
      adapter.shift(-h);
      const double down = adapter.value();
      adapter.retrieve();
      largest = std::max(largest, std::fabs(g[k]));
      worst = std::max(worst, std::fabs((up - down) / (2 * h) - g[k]));
      const QV::Atom& a = model->atom(k / 3);
      const double force = k % 3 == 0 ? a.kit().force().x() : k % 3 == 1 ? a.kit().force().y() : a.kit().force().z();
      EXPECT_EQ(g[k], -force) << k;
    }
    EXPECT_GT(largest, 1.0);
    EXPECT_LT(worst, 1e-5 * largest) << model->atom_count() << " atoms";
  }
}

// A stored step is told; a store of the positions already shown (the start point, or the
// checkpoint after a trial point was taken back) tells nothing, since on a large model a new
// picture keeps the window waiting.
TEST_F(Model_adapters, tell_the_listeners_and_views_of_a_stored_step_unless_announcements_are_suspended) {
  std::unique_ptr<QV::Model> model = water();
  std::vector<int> hints;
  model->kit().attach(new Hint_action([&](QV::Model_event::Hint h) { hints.push_back(h); }), true);
  Model_adapter adapter(*model);
  adapter.store();
  seek(adapter, 0);
  adapter.shift(0.1);
  adapter.retrieve();
  adapter.store();
  EXPECT_TRUE(hints.empty());
  seek(adapter, 0);
  adapter.shift(0.1);
  adapter.store();
  EXPECT_EQ(hints, (std::vector<int>{QV::Model_event::moved}));
  model->kit().suspended = 1;
  seek(adapter, 0);
  adapter.shift(0.1);
  adapter.store();
  model->kit().suspended = 0;
  EXPECT_EQ(hints.size(), 1u);
}

TEST_F(Model_adapters, show_stored_steps_no_more_often_than_the_frame_time_and_the_held_back_one_at_the_end) {
  std::unique_ptr<QV::Model> model = water();
  std::vector<std::vector<double>> shown;
  QV::Model* m = model.get();
  model->kit().attach(new Hint_action([&, m](QV::Model_event::Hint h) {
                        if (h == QV::Model_event::moved) shown.push_back(positions(*m));
                      }),
                      true);
  Model_adapter adapter(*model);
  adapter.set_frame_seconds(3600);
  for (int step = 0; step < 10; ++step) {
    seek(adapter, 0);
    adapter.shift(0.01);
    adapter.store();
  }
  // The first step is shown at once, the other nine are held back within the frame time.
  ASSERT_EQ(shown.size(), 1u);
  adapter.show_last();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown.back(), positions(*model));
  EXPECT_NEAR(shown.back()[0] - shown.front()[0], 0.09, 1e-12);
  // Nothing new: nothing more to show.
  adapter.show_last();
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(Model_adapters, leave_frozen_atoms_where_they_are) {
  std::unique_ptr<QV::Model> model = water();
  model->atom(1).kit().set_frozen(true);
  const std::vector<double> start = positions(*model);
  Model_adapter adapter(*model);
  seek(adapter, 3);
  adapter.shift(0.5);
  EXPECT_TRUE(adapter.changed_atoms().empty());
  EXPECT_EQ(positions(*model), start);
}

TEST_F(Model_adapters, strip_dummy_atoms_and_bonds_before_counting) {
  std::unique_ptr<QV::Model> model = water();
  QV::Default_builder builder;
  QV::Atom& dummy = builder.add_atom(*model, QV::Element("C"));
  dummy.kit().set_mot_type_name("0");
  builder.add_bond(*model, model->atom(1), model->atom(2), QV::Order::Dummy);
  ASSERT_EQ(model->atom_count(), 4);
  Model_adapter adapter(*model);
  EXPECT_EQ(model->atom_count(), 3);
  EXPECT_EQ(model->bond_count(), 2);
  EXPECT_EQ(adapter.count(), 9);
  // Quietly: a second adapter finds nothing to strip and says nothing about it either.
  Model_adapter again(*model);
  for (const std::string& r : user.reports) EXPECT_EQ(r.find("strip"), std::string::npos) << r;
}

TEST_F(Model_adapters, fail_on_missing_parameters_unless_ad_hoc_and_never_answer_a_failed_energy_from_the_cache) {
  std::unique_ptr<QV::Model> model = dipeptide();
  // Two methyl hydrogens of the acetyl cap bound to each other: no HC-HC bond in AMBER94.
  QV::Default_builder builder;
  builder.add_bond(*model, model->atom(1), model->atom(2), QV::Order::Single);
  ASSERT_STREQ(model->atom(1).kit().mot_type_name().c_str(), "HC");
  ASSERT_STREQ(model->atom(2).kit().mot_type_name().c_str(), "HC");
  Model_adapter adapter(*model);
  EXPECT_EQ(text_thrown([&] { adapter.value(); }), "Force Field problem");
  EXPECT_FALSE(adapter.energy_valid());
  // Asked again, the energy is evaluated again and fails again.
  EXPECT_EQ(text_thrown([&] { adapter.value(); }), "Force Field problem");
  std::vector<double> g(adapter.count());
  EXPECT_EQ(text_thrown([&] { adapter.gradient(g); }), "Force Field problem");

  QV::ad_hoc = true;
  double e = 0;
  const std::string thrown = text_thrown([&] { e = adapter.value(); });
  const std::string thrown_by_gradient = text_thrown([&] { adapter.gradient(g); });
  QV::ad_hoc = false;
  EXPECT_EQ(thrown, "(nothing thrown)");
  EXPECT_EQ(thrown_by_gradient, "(nothing thrown)");
  EXPECT_TRUE(std::isfinite(e));
  EXPECT_TRUE(adapter.energy_valid());
}

TEST_F(Model_adapters, see_an_empty_model_as_no_coordinates) {
  std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
  Model_adapter adapter(*model);
  EXPECT_EQ(adapter.count(), 0);
  adapter.store();
  adapter.retrieve();
  EXPECT_EQ(km_test::flaw_description([&] { adapter.current(); }), "The cursor is beyond the atoms.");
}

TEST_F(Model_adapters, refuse_every_evaluation_and_write_once_the_model_gained_or_lost_an_atom) {
  const std::string changed = "The atoms of the model changed during the minimisation: the minimisation ends.";
  const std::vector<std::function<void(QV::Model&)>> changes = {
      [](QV::Model& m) { QV::Default_builder().add_atom(m, QV::Element("O")); },
      [](QV::Model& m) { m.remove_atom(m.atom(2)); }};
  for (std::size_t c = 0; c < changes.size(); ++c) {
    std::unique_ptr<QV::Model> model = water();
    Model_adapter adapter(*model);
    std::vector<double> g(adapter.count());
    seek(adapter, 8);
    changes[c](*model);
    const std::vector<double> after_change = positions(*model);
    const std::vector<std::function<void()>> uses = {[&] { adapter.value(); },   [&] { adapter.gradient(g); },
                                                     [&] { adapter.current(); }, [&] { adapter.shift(0.1); },
                                                     [&] { adapter.store(); },   [&] { adapter.retrieve(); }};
    for (std::size_t u = 0; u < uses.size(); ++u)
      EXPECT_EQ(km_test::flaw_description(uses[u]), changed) << "change " << c << ", use " << u;
    // The minimiser sized its vectors once: the gradient keeps their length, and no atom moved.
    EXPECT_EQ(g.size(), 9u);
    EXPECT_EQ(positions(*model), after_change);
  }
}

// The busy clock, through which the window lets its events run, is called on each side of every
// evaluation, so that a click waits neither for the evaluation's own clock calls nor for the
// minimiser's work between two evaluations; a cached energy calls nothing. Each call sees the
// journal of the evaluations finished so far.
TEST_F(Model_adapters, call_the_busy_clock_before_and_after_each_evaluation) {
  std::vector<std::string> journal;
  std::unique_ptr<QV::Model> model = water();
  model->kit().interactions().add(new km_test::Recording_interaction(journal, "term"));
  Model_adapter adapter(*model);
  auto count = [&](const char* what) { return static_cast<int>(std::count(journal.begin(), journal.end(), what)); };
  std::vector<std::pair<int, int>> seen;  // energies and force passes done at each clock call
  user.on_clock = [&] { seen.emplace_back(count("term energy"), count("term forces")); };
  std::vector<double> g(adapter.count());
  struct Step {
    const char* name;
    std::function<void()> call;
    std::vector<std::pair<int, int>> clocks;  // what the first and the last clock call see
  };
  const Step steps[] = {
      {"value", [&] { adapter.value(); }, {{0, 0}, {1, 0}}},
      {"cached value", [&] { adapter.value(); }, {}},
      {"gradient", [&] { adapter.gradient(g); }, {{1, 0}, {1, 1}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    seen.clear();
    step.call();
    ASSERT_GE(seen.size(), step.clocks.size());
    if (step.clocks.empty()) {
      EXPECT_TRUE(seen.empty());
      continue;
    }
    EXPECT_EQ(seen.front(), step.clocks.front());
    EXPECT_EQ(seen.back(), step.clocks.back());
  }
  user.on_clock = nullptr;
}
