#include "Analytic_function.h"
#include "IO/Interruption.h"
#include "IO/User.h"
#include "Minimizer.h"
#include "support/Flaw_description.h"
#include "support/Installed.h"
#include "support/User_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using km_test::Analytic_function;
using QV::Gradient_minimizer;
using QV::Minimizer;

namespace {

const int n6 = 6;

// A Hilbert matrix plus diag(1 .. n): symmetric, positive definite, n distinct eigenvalues.
std::vector<std::vector<double>> spd_matrix(int n) {
  std::vector<std::vector<double>> a(n, std::vector<double>(n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[i][j] = 1.0 / (i + j + 1) + (i == j ? i + 1 : 0);
  return a;
}

std::vector<double> rhs(int n) {
  std::vector<double> b(n);
  for (int i = 0; i < n; ++i) b[i] = std::cos(1.0 + i);
  return b;
}

std::string quadratic_problem(const std::vector<std::vector<double>>& a, const std::vector<double>& b,
                              const std::vector<double>& x0) {
  std::ostringstream out;
  out.precision(17);
  out << "quadratic " << b.size() << "\n";
  for (const auto& row : a) {
    for (double v : row) out << v << " ";
    out << "\n";
  }
  for (double v : b) out << v << " ";
  out << "\n";
  for (double v : x0) out << v << " ";
  out << "\n";
  return out.str();
}

// The minimiser as the optimise panel builds it, with the tolerances given; a negative
// tolerance is never reached.
struct Settings {
  int stop_logic = 1;
  double function_tolerance = -1, step_tolerance = -1, gradient_tolerance = 1e-10;
  int max_iterations = 100;
  int line_search = 0;
};

void configure(Minimizer& m, const Settings& s) {
  m.line_search = s.line_search;
  m.set_bracketing_factor(1.618034);
  m.set_gradient_tolerance(s.gradient_tolerance);
  m.set_step_tolerance(s.step_tolerance);
  m.set_function_tolerance(s.function_tolerance);
}

Gradient_minimizer* make(Analytic_function& f, const Settings& s) {
  auto* m = new Gradient_minimizer(f, f, 1.0, 1.0, 1.0, 2.0, s.max_iterations, s.stop_logic, s.function_tolerance,
                                   s.step_tolerance, s.gradient_tolerance);
  configure(*m, s);
  return m;
}

}  // namespace

class Minimizers : public km_test::User_tree {
 protected:
  km_test::Log_capture log;
};

TEST_F(Minimizers, a_quadratic_falls_in_about_n_iterations_for_every_direction_formula_and_meets_scipy) {
  const auto a = spd_matrix(n6);
  const auto b = rhs(n6);
  const std::vector<double> start(n6, 0.0);
  km_test::Scipy_result scipy;
  std::string why;
  const bool have_scipy = km_test::scipy_cg(quadratic_problem(a, b, start), scipy, why);
  if (!have_scipy) KM_NOTE_MISSING("the SciPy comparison: " << why);
  for (int line_search : {0, 1}) {
    for (int method = 0; method <= 8; ++method) {
      Analytic_function f(start, km_test::quadratic(a, b));
      Settings s;
      s.line_search = line_search;
      std::unique_ptr<Gradient_minimizer> m(make(f, s));
      m->conjugate_gradient(method, 0);
      const std::string where = "method " + std::to_string(method) + ", line search " + std::to_string(line_search);
      std::printf("%s: %d iterations (SciPy %d)\n", where.c_str(), m->iterations(), scipy.iterations);
      // Exact arithmetic needs n; the line searches stop within their tolerance, which costs a few.
      EXPECT_LE(m->iterations(), n6 + 3) << where;
      EXPECT_EQ(m->stop_reasons(), "Gradient tolerance reached, ") << where;
      EXPECT_FALSE(f.non_finite_shift) << where;
      std::vector<double> g(n6);
      km_test::quadratic(a, b)(f.x, &g);
      for (int i = 0; i < n6; ++i) EXPECT_NEAR(g[i], 0, 1e-8) << where;
      if (have_scipy) {
        for (int i = 0; i < n6; ++i) EXPECT_NEAR(f.x[i], scipy.x[i], 1e-7) << where << " x" << i;
      }
    }
  }
  if (have_scipy) {
    EXPECT_LE(scipy.iterations, 2 * n6);
  }
}

TEST_F(Minimizers, rosenbrock_reaches_one_one_with_every_direction_formula_as_scipy_does) {
  const std::vector<double> start{-1.2, 1.0};
  km_test::Scipy_result scipy;
  std::string why;
  const bool have_scipy = km_test::scipy_cg("rosenbrock -1.2 1\n", scipy, why);
  if (!have_scipy) KM_NOTE_MISSING("the SciPy comparison: " << why);
  for (int line_search : {0, 1}) {
    for (int method = 0; method <= 8; ++method) {
      Analytic_function f(start, km_test::rosenbrock);
      Settings s;
      s.line_search = line_search;
      s.max_iterations = 5000;
      // Brent resolves steps to about 3e-7: the gradient measure goes no lower than some 1e-6.
      s.gradient_tolerance = 1e-5;
      std::unique_ptr<Gradient_minimizer> m(make(f, s));
      try {
        m->conjugate_gradient(method, 0);
      } catch (const QV::Flaw& flaw) {
        ADD_FAILURE() << flaw.message().c_str();
      }
      const std::string where = "method " + std::to_string(method) + ", line search " + std::to_string(line_search);
      std::printf("%s: %d iterations, f %g (SciPy %d, f %g)\n", where.c_str(), m->iterations(),
                  km_test::rosenbrock(f.x, nullptr), scipy.iterations, scipy.f);
      // Conjugate descent with Brent's steps jams close to the minimum: the gradient stays just
      // above the tolerance, but the point is as near (1, 1) as the others.
      if (method != Minimizer::CD || line_search != 0) {
        EXPECT_EQ(m->stop_reasons(), "Gradient tolerance reached, ") << where;
      }
      // |g| <= 2 n tolerance and the least curvature at (1, 1) is about 0.4: |x - (1, 1)| <= 1e-4.
      const double near = 2e-4;
      EXPECT_NEAR(f.x[0], 1, near) << where;
      EXPECT_NEAR(f.x[1], 1, near) << where;
      EXPECT_LT(km_test::rosenbrock(f.x, nullptr), 1e-8) << where;
      if (have_scipy) {
        EXPECT_NEAR(f.x[0], scipy.x[0], near) << where;
        EXPECT_NEAR(f.x[1], scipy.x[1], near) << where;
        EXPECT_NEAR(km_test::rosenbrock(f.x, nullptr), scipy.f, 1e-8) << where;
      }
    }
  }
}

TEST_F(Minimizers, steepest_descent_and_the_forward_difference_gradient_reach_the_minimum_of_a_quadratic) {
  const auto a = spd_matrix(3);
  const auto b = rhs(3);
  const std::vector<double> start(3, 0.5);
  // The exact minimum, from a conjugate-gradient run with the analytic gradient.
  Analytic_function exact(start, km_test::quadratic(a, b));
  std::unique_ptr<Gradient_minimizer> reference(make(exact, Settings{}));
  reference->conjugate_gradient(Minimizer::PR, 0);

  Analytic_function steepest(start, km_test::quadratic(a, b));
  Settings s;
  s.max_iterations = 2000;
  s.gradient_tolerance = 1e-7;
  std::unique_ptr<Gradient_minimizer> m(make(steepest, s));
  m->conjugate_gradient(Minimizer::steepest_descent, 0);
  EXPECT_EQ(m->stop_reasons(), "Gradient tolerance reached, ");
  EXPECT_GT(m->iterations(), 3);

  // Forward differences: the gradient is good to about sqrt(epsilon), and so is the minimum.
  Analytic_function differences(start, km_test::quadratic(a, b));
  Minimizer plain(differences, differences, 1.0, 1.0, 1.0, 2.0, 100, 1, -1, -1, 1e-6);
  plain.conjugate_gradient(Minimizer::PR, 0);
  EXPECT_EQ(differences.gradients, 0);
  EXPECT_EQ(plain.stop_reasons(), "Gradient tolerance reached, ");
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(steepest.x[i], exact.x[i], 1e-6) << i;
    EXPECT_NEAR(differences.x[i], exact.x[i], 1e-5) << i;
  }
}

// One iteration on a function of one coordinate is one line search from the start.
struct Line_case {
  const char* name;
  Analytic_function::Formula formula;
  double start, minimum;
  // The interpolation's cubic step is exact for a cubic or a parabola; otherwise it only lowers f.
  bool polynomial;
};

TEST_F(Minimizers, both_line_searches_find_the_minimum_of_a_function_of_one_coordinate_to_their_tolerance) {
  const Line_case cases[] = {
      {"exp(x) - 3x", [](const std::vector<double>& x, std::vector<double>* g) {
         if (g) (*g)[0] = std::exp(x[0]) - 3;
         return std::exp(x[0]) - 3 * x[0];
       }, 0.0, std::log(3.0), false},
      {"(x - 2)^2", [](const std::vector<double>& x, std::vector<double>* g) {
         if (g) (*g)[0] = 2 * (x[0] - 2);
         return (x[0] - 2) * (x[0] - 2);
       }, 0.0, 2.0, true},
      {"x^3 - 3x", [](const std::vector<double>& x, std::vector<double>* g) {
         if (g) (*g)[0] = 3 * x[0] * x[0] - 3;
         return x[0] * x[0] * x[0] - 3 * x[0];
       }, 0.0, 1.0, true},
      {"x^4 / 4 - 10 x", [](const std::vector<double>& x, std::vector<double>* g) {
         if (g) (*g)[0] = x[0] * x[0] * x[0] - 10;
         return 0.25 * x[0] * x[0] * x[0] * x[0] - 10 * x[0];
       }, 5.0, std::cbrt(10.0), false},
      {"cosh(x - 0.3)", [](const std::vector<double>& x, std::vector<double>* g) {
         if (g) (*g)[0] = std::sinh(x[0] - 0.3);
         return std::cosh(x[0] - 0.3);
       }, 40.0, 0.3, false},
  };
  for (int line_search : {0, 1}) {
    for (const Line_case& c : cases) {
      Analytic_function f({c.start}, c.formula);
      Settings s;
      s.line_search = line_search;
      s.max_iterations = 1;
      std::unique_ptr<Gradient_minimizer> m(make(f, s));
      m->conjugate_gradient(Minimizer::PR, 0);
      EXPECT_EQ(m->iterations(), 1) << c.name;
      EXPECT_FALSE(f.non_finite_shift) << c.name;
      const std::string where = std::string(c.name) + ", line search " + std::to_string(line_search);
      if (line_search == 0 || c.polynomial) {
        // Brent stops within 2 (sqrt(epsilon) |x| + 1e-6 / 3) of the minimum.
        EXPECT_NEAR(f.x[0], c.minimum, 1e-5 * (1 + std::fabs(c.minimum))) << where;
      } else {
        // One interpolation: a step towards the minimum that lowers the function.
        EXPECT_LT(f.value(), c.formula({c.start}, nullptr)) << where;
        EXPECT_LT(std::fabs(f.x[0] - c.minimum), std::fabs(c.start - c.minimum)) << where;
        EXPECT_GT((f.x[0] - c.start) * (c.minimum - c.start), 0) << where;
      }
      EXPECT_EQ(m->cubic_calls(), 0) << c.name;
    }
  }
}

TEST_F(Minimizers, an_interpolation_whose_cubic_term_vanishes_falls_back_to_bracketing_and_brent) {
  // Along a parabola the cubic through the two trial points has no leading term, or one left by
  // rounding: the root formula then divides 0 by 0 (for (x - 2)^2 from 0, with trial steps 4 and
  // 2) or by almost 0, which throws the point far away.
  const double parabolas[][2] = {{1, 2}, {0.3, 2.1}, {7, 1.7}, {1, 3.3}, {0.01, 2.9}, {3, 2.2}};
  for (const auto& p : parabolas) {
    const double c = p[0], m = p[1];
    Analytic_function f({0.0}, [c, m](const std::vector<double>& x, std::vector<double>* g) {
      if (g) (*g)[0] = 2 * c * (x[0] - m);
      return c * (x[0] - m) * (x[0] - m);
    });
    Settings s;
    s.line_search = 1;
    s.max_iterations = 1;
    std::unique_ptr<Gradient_minimizer> minimizer(make(f, s));
    minimizer->conjugate_gradient(Minimizer::PR, 0);
    EXPECT_FALSE(f.non_finite_shift) << c << " " << m;
    ASSERT_TRUE(std::isfinite(f.x[0])) << c << " " << m;
    EXPECT_NEAR(f.x[0], m, 1e-6) << c << " " << m;
  }
}

TEST_F(Minimizers, the_stop_logic_and_the_iteration_limit_decide_when_a_run_ends) {
  const auto a = spd_matrix(n6);
  const auto b = rhs(n6);
  // "or": the loose gradient tolerance ends the run early.
  {
    Analytic_function f(std::vector<double>(n6, 0.0), km_test::quadratic(a, b));
    Settings s;
    s.gradient_tolerance = 1e-2;
    std::unique_ptr<Gradient_minimizer> m(make(f, s));
    m->conjugate_gradient(Minimizer::PR, 0);
    EXPECT_LT(m->iterations(), n6);
    EXPECT_EQ(m->stop_reasons(), "Gradient tolerance reached, ");
    EXPECT_LE(m->gradient_measure(), 1e-2);
  }
  // "and": the gradient tolerance alone does not end it; the limit does, and a later run without
  // an iteration count keeps the limit of the run before.
  {
    Analytic_function f(std::vector<double>(n6, 0.0), km_test::quadratic(a, b));
    Settings s;
    s.stop_logic = 0;
    s.gradient_tolerance = 1e-2;
    s.max_iterations = 3;
    std::unique_ptr<Gradient_minimizer> m(make(f, s));
    m->conjugate_gradient(Minimizer::PR, 0);
    EXPECT_EQ(m->iterations(), 3);
    m->conjugate_gradient(Minimizer::PR, 5);
    EXPECT_EQ(m->iterations(), 5);
    EXPECT_EQ(m->stop_reasons().substr(m->stop_reasons().size() - 21), "Iterations exceeding ");
    m->conjugate_gradient(Minimizer::PR, 0);
    EXPECT_EQ(m->iterations(), 5);
  }
  // "and" with all three tolerances reachable: every reason is given, in order.
  {
    Analytic_function f(std::vector<double>(n6, 0.0), km_test::quadratic(a, b));
    Settings s;
    s.stop_logic = 0;
    s.gradient_tolerance = 1e-8;
    s.step_tolerance = 1e-4;
    s.function_tolerance = 1e-6;
    std::unique_ptr<Gradient_minimizer> m(make(f, s));
    m->conjugate_gradient(Minimizer::FR, 0);
    EXPECT_EQ(m->stop_reasons(), "Gradient tolerance reached, Step tolerance reached, Function tolerance reached, ");
    EXPECT_LE(m->step_measure(), 1e-4);
    EXPECT_LE(m->function_measure(), 1e-6);
  }
  EXPECT_TRUE(user.reports.empty());
}

TEST_F(Minimizers, a_user_break_while_a_step_is_stored_ends_the_run_with_that_step) {
  const auto a = spd_matrix(n6);
  const auto b = rhs(n6);
  Analytic_function f(std::vector<double>(n6, 0.0), km_test::quadratic(a, b));
  std::unique_ptr<Gradient_minimizer> m(make(f, Settings{}));
  // A break before a run is forgotten by the run's reset.
  m->user_break();
  // Stores: construction, reset, first gradient, then one per accepted step; the break comes in
  // while the second step is stored, as the Stop button's event would.
  std::vector<double> accepted;
  f.on_store = [&] {
    if (f.stores == 5) {
      accepted = f.x;
      m->user_break();
    }
  };
  m->conjugate_gradient(Minimizer::PR, 0);
  EXPECT_EQ(m->iterations(), 2);
  EXPECT_EQ(m->stop_reasons(), "");
  EXPECT_EQ(m->stop_flags(), Minimizer::stop);
  EXPECT_EQ(f.x, accepted);
  EXPECT_NE(log.all().find("User break.\n"), std::string::npos);
}

// Stop clicked while the function is being evaluated: the run takes no further trial point, the
// coordinates are back where the last step was stored, and the iterations count the steps taken.
TEST_F(Minimizers, a_break_during_a_line_search_evaluation_ends_the_run_after_it_at_the_last_stored_point) {
  const auto a = spd_matrix(n6);
  const auto b = rhs(n6);
  struct Case {
    int line_search, iteration, trial;
  };
  // Stores before the first step: construction, reset and the first gradient.
  const int stores_before_steps = 3;
  for (const Case& c : {Case{0, 1, 1}, Case{0, 1, 4}, Case{0, 3, 2}, Case{0, 4, 7}, Case{1, 1, 1}, Case{1, 2, 2},
                        Case{1, 3, 3}}) {
    const std::string where = "line search " + std::to_string(c.line_search) + ", iteration " +
                              std::to_string(c.iteration) + ", trial " + std::to_string(c.trial);
    SCOPED_TRACE(where);
    Analytic_function f(std::vector<double>(n6, 0.0), km_test::quadratic(a, b));
    Settings s;
    s.line_search = c.line_search;
    std::unique_ptr<Gradient_minimizer> m(make(f, s));
    int trials = 0, values_at_break = -1;
    std::vector<double> stored;
    f.on_store = [&] {
      trials = 0;
      stored = f.x;
    };
    f.on_value = [&] {
      if (f.stores - stores_before_steps != c.iteration - 1 || ++trials != c.trial || values_at_break >= 0) return;
      values_at_break = f.values;
      m->user_break();
    };
    m->conjugate_gradient(Minimizer::PR, 0);
    ASSERT_GE(values_at_break, 0) << "the search took fewer trial points";
    EXPECT_EQ(f.values, values_at_break);
    EXPECT_EQ(f.x, stored);
    EXPECT_EQ(m->iterations(), c.iteration - 1);
    EXPECT_EQ(f.stores - stores_before_steps, c.iteration - 1);
    EXPECT_EQ(m->stop_reasons(), "");
    EXPECT_EQ(m->stop_flags(), Minimizer::stop);
    // The function at the put-back point, as the report asks for it after the run.
    EXPECT_DOUBLE_EQ(m->func_val(), km_test::quadratic(a, b)(stored, nullptr));
  }
  EXPECT_NE(log.all().find("User break.\n"), std::string::npos);
}

// A Stop that ends an evaluation from inside (the busy clock throws where the window's events
// brought it), be it a trial point's value or the gradient at the point a search reached, ends
// the run there: no further evaluation, the coordinates at the last stored point, which is where
// a run of as many iterations ends, and the run's gradient that point's.
TEST_F(Minimizers, a_stop_inside_any_evaluation_ends_the_run_at_the_last_stored_point_with_its_gradient) {
  const auto a = spd_matrix(n6);
  const auto b = rhs(n6);
  const auto formula = km_test::quadratic(a, b);
  for (const int line_search : {0, 1}) {
    Settings s;
    s.line_search = line_search;
    s.max_iterations = 4;
    int reached_in_gradient = 0, reached_in_value = 0;
    for (int stop_at = 1;; ++stop_at) {
      SCOPED_TRACE("line search " + std::to_string(line_search) + ", evaluation " + std::to_string(stop_at));
      Analytic_function f(std::vector<double>(n6, 0.0), formula);
      std::unique_ptr<Gradient_minimizer> m(make(f, s));
      const QV::Interruption::Run run;
      int evaluations = 0, after = -1;
      auto clock = [&](bool gradient) {
        if (after >= 0) ++after;
        if (++evaluations != stop_at) return;
        after = 0;
        (gradient ? reached_in_gradient : reached_in_value)++;
        QV::Interruption::ask();
        QV::User::instance().clock();
      };
      f.on_value = [&] { clock(false); };
      f.on_gradient = [&] { clock(true); };
      m->conjugate_gradient(Minimizer::PR, 0);
      f.on_value = f.on_gradient = nullptr;
      if (after < 0) break;  // the run was over first
      EXPECT_EQ(after, 0);
      EXPECT_EQ(m->stop_flags(), Minimizer::stop);
      EXPECT_EQ(f.x, f.saved);
      Analytic_function alone(std::vector<double>(n6, 0.0), formula);
      Settings steps = s;
      steps.max_iterations = m->iterations();
      std::unique_ptr<Gradient_minimizer> reference(make(alone, steps));
      if (steps.max_iterations > 0) reference->conjugate_gradient(Minimizer::PR, 0);
      EXPECT_EQ(f.x, alone.x) << m->iterations() << " iterations";
      if (m->iterations() > 0) {
        std::vector<double> g(n6);
        formula(f.x, &g);
        double sum = 0;
        for (double gi : g) sum += gi * gi;
        EXPECT_NEAR(m->relative_gradient(), std::sqrt(sum) / n6, 1e-15);
      }
    }
    EXPECT_GE(reached_in_gradient, 3);
    EXPECT_GE(reached_in_value, 8);
  }
}

TEST_F(Minimizers, undefined_choices_are_reported_and_a_wrong_method_fails_after_the_first_step) {
  const auto a = spd_matrix(3);
  const auto b = rhs(3);
  {
    Analytic_function f(std::vector<double>(3, 0.0), km_test::quadratic(a, b));
    Settings s;
    s.stop_logic = 7;
    s.max_iterations = 2;
    std::unique_ptr<Gradient_minimizer> m(make(f, s));
    m->conjugate_gradient(Minimizer::PR, 0);
    EXPECT_EQ(m->iterations(), 2);
    EXPECT_EQ(user.reports, (std::vector<std::string>{"error: Undefined logic in minimizer",
                                                      "error: Undefined logic in minimizer",
                                                      "error: Minimizer::conjugate_gradient"}));
  }
  user.reports.clear();
  {
    Analytic_function f(std::vector<double>(3, 0.0), km_test::quadratic(a, b));
    Settings s;
    s.line_search = 2;
    s.max_iterations = 1;
    std::unique_ptr<Gradient_minimizer> m(make(f, s));
    m->conjugate_gradient(Minimizer::PR, 0);
    EXPECT_EQ(user.reports, (std::vector<std::string>{"error: Minimizer::line_min"}));
    EXPECT_EQ(f.x, std::vector<double>(3, 0.0));
  }
  {
    Analytic_function f(std::vector<double>(3, 0.0), km_test::quadratic(a, b));
    std::unique_ptr<Gradient_minimizer> m(make(f, Settings{}));
    EXPECT_EQ(km_test::flaw_description([&] { m->conjugate_gradient(10, 0); }), "Wrong Minimizer::Type");
    EXPECT_NE(f.x, std::vector<double>(3, 0.0));
    EXPECT_EQ(f.x, f.saved);
  }
}

TEST_F(Minimizers, a_function_that_never_descends_fails_with_an_infinite_loop_and_keeps_the_start) {
  // The gradient promises a descent that the values never give.
  Analytic_function f({1.0, 2.0}, [](const std::vector<double>&, std::vector<double>* g) {
    if (g) (*g)[0] = (*g)[1] = 1;
    return 5.0;
  });
  std::unique_ptr<Gradient_minimizer> m(make(f, Settings{}));
  EXPECT_EQ(km_test::flaw_description([&] { m->conjugate_gradient(Minimizer::PR, 0); }), "Infinite loop");
  EXPECT_EQ(f.x, (std::vector<double>{1.0, 2.0}));
}

TEST_F(Minimizers, no_coordinates_end_the_run_at_once_with_every_tolerance_reached) {
  Analytic_function f({}, [](const std::vector<double>&, std::vector<double>*) { return 3.0; });
  Settings s;
  s.stop_logic = 0;
  s.gradient_tolerance = 1e-4;
  s.step_tolerance = 1e-4;
  s.function_tolerance = 1e-4;
  std::unique_ptr<Gradient_minimizer> m(make(f, s));
  m->conjugate_gradient(Minimizer::PR, 0);
  EXPECT_EQ(m->iterations(), 1);
  EXPECT_EQ(m->gradient_measure(), 0);
  EXPECT_EQ(m->stop_reasons(), "Gradient tolerance reached, Step tolerance reached, Function tolerance reached, ");
  EXPECT_EQ(m->relative_gradient(), 0);
}

TEST_F(Minimizers, counters_follow_the_evaluations_and_relative_gradient_writes_its_dump) {
  const auto a = spd_matrix(3);
  const auto b = rhs(3);
  Analytic_function f({0.25, -0.5, 1.0}, km_test::quadratic(a, b));
  Settings s;
  s.max_iterations = 2;
  std::unique_ptr<Gradient_minimizer> m(make(f, s));
  const int values_before = f.values, gradients_before = f.gradients;
  m->conjugate_gradient(Minimizer::HS, 0);
  EXPECT_EQ(m->function_calls(), f.values - values_before);
  EXPECT_EQ(m->gradient_calls(), f.gradients - gradients_before);
  EXPECT_EQ(m->function_calls(), m->bracketing_calls() + m->brent_calls() + m->quadratic_calls() +
                                     m->cubic_calls() + m->other_calls() - 2 /* one mark per bracketing */);
  EXPECT_GE(m->run_duration(), 0);

  std::vector<double> g(3);
  km_test::quadratic(a, b)(f.x, &g);
  const double expected = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]) / 3;
  EXPECT_NEAR(m->relative_gradient(), expected, 1e-15);
  const std::string dump = km_test::whole_file(root() + "Report/Minimizer relative_gradient.txt");
  char expected_dump[200];
  std::snprintf(expected_dump, sizeof expected_dump, "g_[0] %lg\ng_[1] %lg\ng_[2] %lg\n", g[0], g[1], g[2]);
  EXPECT_EQ(dump, expected_dump);
}
