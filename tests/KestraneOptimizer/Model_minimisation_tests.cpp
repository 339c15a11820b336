#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Event/Command.h"
#include "Interaction/Composite_interaction.h"
#include "Minimizer.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Model/Model_kit.h"
#include "Model_adapter.h"
#include "support/Hint_action.h"
#include "support/Typed_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using QV::Gradient_minimizer;
using QV::Minimizer;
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

double distance(const QV::Atom& a, const QV::Atom& b) {
  return std::sqrt((a.x() - b.x()) * (a.x() - b.x()) + (a.y() - b.y()) * (a.y() - b.y()) +
                   (a.z() - b.z()) * (a.z() - b.z()));
}

// The largest gradient component of the model where it stands.
double largest_gradient(QV::Model& model) {
  Model_adapter adapter(model);
  std::vector<double> g(adapter.count());
  adapter.gradient(g);
  double largest = 0;
  for (double v : g) largest = std::max(largest, std::fabs(v));
  return largest;
}

// The minimiser as the optimise panel sets it up; only the gradient tolerance can end the run.
std::unique_ptr<Gradient_minimizer> panel_minimizer(Model_adapter& adapter, int line_search, double gradient_tolerance,
                                                    int iterations) {
  std::unique_ptr<Gradient_minimizer> m(
      new Gradient_minimizer(adapter, adapter, 1.0, 1.0, 1.0, 2.0, iterations, 1, 1e-4, 2e-4, 1e-4));
  m->line_search = line_search;
  m->set_bracketing_factor(1.618034);
  m->set_gradient_tolerance(gradient_tolerance);
  m->set_step_tolerance(-1);
  m->set_function_tolerance(-1);
  return m;
}

}  // namespace

class Model_minimisation : public km_test::Typed_models {};

TEST_F(Model_minimisation, a_water_molecule_relaxes_to_the_rest_geometry_of_the_water_model) {
  for (int line_search : {0, 1}) {
    std::unique_ptr<QV::Model> model = water();
    Model_adapter adapter(*model);
    const double start = adapter.value();
    std::unique_ptr<Gradient_minimizer> m = panel_minimizer(adapter, line_search, 1e-4, 500);
    m->conjugate_gradient(Minimizer::PR, 0);
    EXPECT_EQ(m->stop_reasons(), "Gradient tolerance reached, ") << line_search;
    EXPECT_LE(m->gradient_measure(), 1e-4);
    EXPECT_LT(largest_gradient(*model), 9 * 1e-4);
    EXPECT_GT(start, 1);
    // The flexible water model rests at O-H 1 A and H-H 1.633 A, where every one of its terms
    // and so the energy is 0.
    EXPECT_NEAR(m->func_val(), 0, 1e-7) << line_search;
    EXPECT_NEAR(distance(model->atom(0), model->atom(1)), 1.0, 1e-4) << line_search;
    EXPECT_NEAR(distance(model->atom(0), model->atom(2)), 1.0, 1e-4) << line_search;
    EXPECT_NEAR(distance(model->atom(1), model->atom(2)), 1.633, 1e-4) << line_search;
  }
}

TEST_F(Model_minimisation, a_capped_dipeptide_minimises_to_a_gradient_below_the_tolerance) {
  double minimum[2] = {0, 0};
  for (int line_search : {0, 1}) {
    std::unique_ptr<QV::Model> model = dipeptide();
    Model_adapter adapter(*model);
    const double start = adapter.value();
    std::unique_ptr<Gradient_minimizer> m = panel_minimizer(adapter, line_search, 1e-4, 5000);
    m->conjugate_gradient(Minimizer::hybrid_PR_FR, 0);
    EXPECT_EQ(m->stop_reasons(), "Gradient tolerance reached, ") << line_search;
    EXPECT_LE(m->gradient_measure(), 1e-4);
    // The measure is |g| / n: no component can exceed n times the tolerance.
    EXPECT_LT(largest_gradient(*model), adapter.count() * 1e-4);
    minimum[line_search] = m->func_val();
    std::printf("line search %d: %g -> %.6f kcal/mol in %d iterations\n", line_search, start, minimum[line_search],
                m->iterations());
    EXPECT_LT(minimum[line_search], start - 10);
  }
  // Both line searches find the same local minimum.
  EXPECT_NEAR(minimum[0], minimum[1], 0.01);
}

TEST_F(Model_minimisation, frozen_atoms_stay_while_the_others_move) {
  std::unique_ptr<QV::Model> model = dipeptide();
  const std::vector<int> frozen{0, 4, 6, 10};
  for (int i : frozen) model->atom(i).kit().set_frozen(true);
  const std::vector<double> start = positions(*model);
  Model_adapter adapter(*model);
  std::unique_ptr<Gradient_minimizer> m = panel_minimizer(adapter, 0, 1e-4, 50);
  m->conjugate_gradient(Minimizer::PR, 0);
  const std::vector<double> end = positions(*model);
  int moved = 0;
  for (int i = 0; i < model->atom_count(); ++i) {
    const bool is_frozen = std::find(frozen.begin(), frozen.end(), i) != frozen.end();
    for (int k = 0; k < 3; ++k) {
      if (is_frozen) {
        EXPECT_EQ(end[3 * i + k], start[3 * i + k]) << i;
      } else if (end[3 * i + k] != start[3 * i + k]) {
        ++moved;
      }
    }
  }
  EXPECT_GT(moved, 3 * (model->atom_count() - 4) / 2);
}

// The window's Stop is taken where the engine lets events run: inside an evaluation, at the
// user's clock. One taken during a trial point of a line search ends the run after that
// evaluation, with the model where the last step was stored and announced.
TEST_F(Model_minimisation, a_stop_taken_inside_a_line_search_evaluation_ends_the_run_after_it_at_the_last_stored_point) {
  std::unique_ptr<QV::Model> model = dipeptide();
  std::vector<double> announced;
  int announcements = 0;
  model->kit().attach(new Hint_action([&](QV::Model_event::Hint h) {
                        if (h != QV::Model_event::moved) return;
                        ++announcements;
                        announced = positions(*model);
                      }),
                      true);
  Model_adapter adapter(*model);
  std::unique_ptr<Gradient_minimizer> m = panel_minimizer(adapter, 1, 1e-6, 100);
  // The stores of the start point (construction, reset, the first gradient) move nothing and
  // tell nothing: the first step is the first told.
  const int first_step = 1;
  int evaluations_at_stop = -1, step_calls = -1;
  user.on_clock = [&] {
    if (announcements < first_step || evaluations_at_stop >= 0) return;
    if (step_calls < 0) step_calls = m->function_calls();
    // Past the gradient at the step: the next line search has begun.
    if (m->function_calls() == step_calls) return;
    evaluations_at_stop = m->function_calls();
    m->user_break();
  };
  m->conjugate_gradient(Minimizer::PR, 0);
  user.on_clock = nullptr;
  ASSERT_GE(evaluations_at_stop, 0) << "no clock call in a line search";
  EXPECT_EQ(m->function_calls(), evaluations_at_stop);
  EXPECT_EQ(m->iterations(), 1);
  EXPECT_EQ(announcements, first_step);
  EXPECT_EQ(m->stop_reasons(), "");
  EXPECT_TRUE(adapter.changed_atoms().empty());
  EXPECT_EQ(positions(*model), announced);
  for (double v : announced) EXPECT_TRUE(std::isfinite(v));
  // The energy the adapter keeps for the point is the model's there.
  const double kept = adapter.value();
  EXPECT_DOUBLE_EQ(kept, model->kit().interactions().energy());
}

TEST_F(Model_minimisation, the_model_refuses_atom_changes_while_a_run_holds_it) {
  std::unique_ptr<QV::Model> model = water();
  Model_adapter adapter(*model);
  ++model->kit().busy;
  std::unique_ptr<Gradient_minimizer> m = panel_minimizer(adapter, 0, 1e-4, 3);
  bool refused = false;
  model->kit().attach(new Hint_action([&](QV::Model_event::Hint) {
                        try {
                          model->remove_atom(model->atom(2));
                        } catch (const QV::Flaw&) {
                          refused = true;
                        }
                      }),
                      true);
  m->conjugate_gradient(Minimizer::PR, 0);
  --model->kit().busy;
  EXPECT_TRUE(refused);
  EXPECT_EQ(model->atom_count(), 3);
  EXPECT_EQ(m->iterations(), 3);
}
