#ifndef KM_TESTS_OPTIMIZER_ANALYTIC_FUNCTION_H
#define KM_TESTS_OPTIMIZER_ANALYTIC_FUNCTION_H

#include "Minimizer_interfaces.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace km_test {

// A function of a plain vector of coordinates, served through the minimiser's interfaces, that
// counts what is asked of it and notes any shift that is not a number.
class Analytic_function : public differentiable_interface, public retrievable_coordinates_interface {
 public:
  // Returns f(x) and, when g is given, writes the gradient into it.
  using Formula = std::function<double(const std::vector<double>& x, std::vector<double>* g)>;

  Analytic_function(std::vector<double> start, Formula formula)
      : x(std::move(start)), saved(x), formula_(std::move(formula)) {}

  double value() override {
    ++values;
    if (on_value) on_value();
    return formula_(x, nullptr);
  }
  void gradient(std::vector<double>& g) override {
    ++gradients;
    if (on_gradient) on_gradient();
    formula_(x, &g);
  }
  double value_and_gradient(std::vector<double>& g) override {
    ++gradients;
    if (on_gradient) on_gradient();
    return formula_(x, &g);
  }
  int count() override { return static_cast<int>(x.size()); }
  void rewind() override { cursor = 0; }
  void next() override { ++cursor; }
  double current() override { return x.at(cursor); }
  void shift(double d) override {
    if (!std::isfinite(d)) non_finite_shift = true;
    x.at(cursor) += d;
  }
  void store() override {
    saved = x;
    ++stores;
    if (on_store) on_store();
  }
  void retrieve() override { x = saved; }

  std::vector<double> x, saved;
  std::size_t cursor = 0;
  int values = 0, gradients = 0, stores = 0;
  bool non_finite_shift = false;
  // Run inside each store, each value and each gradient, where window events run in the program.
  std::function<void()> on_store, on_value, on_gradient;

 private:
  Formula formula_;
};

// f = x.A.x / 2 - b.x with its gradient A.x - b.
inline Analytic_function::Formula quadratic(std::vector<std::vector<double>> a, std::vector<double> b) {
  return [a, b](const std::vector<double>& x, std::vector<double>* g) {
    double f = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      double ax = 0;
      for (std::size_t j = 0; j < x.size(); ++j) ax += a[i][j] * x[j];
      f += 0.5 * x[i] * ax - b[i] * x[i];
      if (g) (*g)[i] = ax - b[i];
    }
    return f;
  };
}

// f = (1 - x)^2 + 100 (y - x^2)^2, least at (1, 1).
inline double rosenbrock(const std::vector<double>& x, std::vector<double>* g) {
  const double p = 1 - x[0], q = x[1] - x[0] * x[0];
  if (g) {
    (*g)[0] = -2 * p - 400 * x[0] * q;
    (*g)[1] = 200 * q;
  }
  return p * p + 100 * q * q;
}

// SciPy's CG (scipy.optimize.minimize) on a problem written as tests/KestraneOptimizer/scipy_cg.py
// reads it; false when /usr/bin/python3 or SciPy is missing.
struct Scipy_result {
  std::vector<double> x;
  double f = 0;
  int iterations = 0;
};
bool scipy_cg(const std::string& problem, Scipy_result& result, std::string& why);

}  // namespace km_test

#endif
