/*
 * Minimizes a function of the coordinates by nonlinear conjugate gradients. run starts along the
 * negative gradient, and each iteration line-searches along the unit direction, evaluates energy
 * and gradient at the point reached, applies the stop test, and folds the new gradient into the
 * next direction with the chosen beta. Every trial point goes through along, which shifts the
 * coordinates and then retrieves the last checkpoint, so the coordinates move only when
 * move_along_u applies the chosen length, and that point is kept once evaluate_step stores it. The
 * line search is either bracketing followed by Brent's search, or quadratic and cubic
 * interpolation that falls back on the same bracketing. Gradient_minimizer replaces the
 * forward-difference gradient with the function's own.
 */
#include "Minimizer.h"

#include "IO/File_words.h"
#include "IO/Interruption.h"
#include "IO/User.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"
#include "Util/Numeric_tolerances.h"
#include "Util/Performance_timer.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace QV {

namespace {

const double golden_section = 0.3819660112501051;  // (3 - sqrt 5) / 2
const double golden_ratio_inverse = 0.618033984452737;
const double growth = 1.618034;
// Brent's loop counts from 1 while below this, so a search makes at most 29 trial evaluations.
const int brent_iterations = 30;
// Each bracketing loop flaws after more than this many steps; the shrinking loop first tries
// walking backwards.
const int bracketing_steps = 100;

double now() { return Performance_timer::instance().now_seconds(); }

}  // namespace

Minimizer::Minimizer(functional_interface& function, retrievable_coordinates_interface& coordinates, double spare_1,
                     double spare_2, double typical_coordinate, double bracketing, int max_iterations,
                     int stop_logic, double function_tolerance, double step_tolerance, double gradient_tolerance)
    : scale(1.0),
      stop_logic(stop_logic),
      line_search(0),
      function_tolerance(function_tolerance),
      step_tolerance(step_tolerance),
      gradient_tolerance(gradient_tolerance),
      function_(&function),
      coordinates_(&coordinates),
      spare_1_(spare_1),
      spare_2_(spare_2),
      typical_coordinate_(typical_coordinate),
      max_iterations_(max_iterations),
      n_(coordinates.count()),
      bracketing_(bracketing),
      alpha_(bracketing) {
  // A large model's work vectors take a while to make, as its saved positions did before them:
  // the window's events that waited since the run was asked for run between the two.
  User::instance().clock();
  fill_work_vectors();
  // The start energy becomes f_ and the first checkpoint, the point every trial of the first
  // search returns to.
  f_ = func_val();
  store_checkpoint();
}

Minimizer::~Minimizer() = default;

void Minimizer::fill_work_vectors() {
  // A negative coordinate count gives empty vectors rather than a wrapped size_t.
  const std::size_t n = static_cast<std::size_t>(std::max(n_, 0));
  typical_x_.assign(n, typical_coordinate_);
  u_.assign(n, 0.0);
  g_.assign(n, 1.0);
  g_previous_.assign(n, 1.0);
  g_next_.assign(n, 1.0);
  d_.assign(n, 1.0);
}

double Minimizer::func_val() {
  ++function_calls_;
  f_ = function_->value();
  // Counts the evaluation under the phase the line search has set, for bracketing_calls,
  // brent_calls and the others.
  ++phase_calls_[phase_];
  return f_;
}

void Minimizer::store_checkpoint() {
  // evaluate_step compares this count before and after an interrupted evaluation to learn whether
  // the gradient stored the step's point.
  ++stores_;
  f_stored_ = f_;
  coordinates_->store();
}

void Minimizer::restore_checkpoint() {
  f_ = f_stored_;
  coordinates_->retrieve();
}

double Minimizer::along(double lambda) {
  // A step that is not a number never reaches the coordinates: it counts as no descent.
  if (!std::isfinite(lambda)) return HUGE_VAL;
  // Each trial point costs an evaluation, seconds on a large model: a break does not wait for
  // the search to end.
  if (break_asked_) throw Break();
  // Applies lambda·u_i coordinate by coordinate in cursor order, so u_ needs one entry per
  // coordinate.
  coordinates_->rewind();
  for (double u : u_) {
    coordinates_->shift(lambda * u);
    coordinates_->next();
  }
  const double value = func_val();
  // This also resets f_ to the stored energy, so bracket and the interpolation keep reading f_ as
  // F(0) after any number of trials.
  restore_checkpoint();
  return value;
}

void Minimizer::gradient(std::vector<double>& g) {
  ++gradient_calls_;
  const double f0 = func_val();
  // This store becomes the point each one-axis shift below is undone to.
  store_checkpoint();
  coordinates_->rewind();
  for (double& gi : g) {
    const double x = coordinates_->current();
    // Dividing by (x + δ) - x uses the distance the coordinate really moves; δ is
    // sqrt_machine_epsilon·|x| for |x| above 1, otherwise sqrt_machine_epsilon, so x = -2 gets
    // twice it.
    const double h = (x + sqrt_machine_epsilon * std::max(std::fabs(x), 1.0)) - x;
    coordinates_->shift(h);
    gi = (func_val() - f0) / h;
    // Undoing each shift keeps every quotient a difference along one axis, and leaves f_ at f0.
    restore_checkpoint();
    coordinates_->next();
  }
}

double Minimizer::func_val_and_gradient(std::vector<double>& g) {
  // gradient's last restore left f_ at f0, the value here, so no further evaluation is needed;
  // with no coordinates f_ is still f0.
  gradient(g);
  return f_;
}

double Minimizer::relative_gradient() {
  const Text path = Program_folders::report() + "Minimizer relative_gradient.txt";
  std::FILE* out = std::fopen(path.c_str(), "w");
  // An unopened file only warns; the measure is still computed.
  if (!out) User::instance().warning(Text("Can not open file ") + path + ".");
  double sum = 0;
  for (std::size_t i = 0; i < g_.size(); ++i) {
    // A line per coordinate: a large model's dump takes a good part of a second.
    User::clock_at(static_cast<long long>(i));
    if (out) std::fprintf(out, "g_[%i] %s\n", static_cast<int>(i), general_number(g_[i], 6).c_str());
    sum += g_[i] * g_[i];
  }
  if (out) std::fclose(out);
  const int n = coordinates_->count();
  // Divides by the count the coordinates report, not by g_'s size; zero coordinates give 0.
  return n > 0 ? std::sqrt(sum) / n : 0.0;
}

double Minimizer::iteration_work_duration() const {
  // hook_ticks_ is the last iteration_hook's ticks; dividing by the counter frequency gives
  // seconds taken off the iteration's span.
  return iteration_duration() - static_cast<double>(hook_ticks_) / Performance_timer::instance().frequency();
}

double Minimizer::run_work_duration() const {
  return run_duration() - static_cast<double>(hook_ticks_total_) / Performance_timer::instance().frequency();
}

std::string Minimizer::stop_reasons() const {
  std::string reasons;
  if (stop_flags_ & gradient_reached) reasons += "Gradient tolerance reached, ";
  if (stop_flags_ & step_reached) reasons += "Step tolerance reached, ";
  if (stop_flags_ & function_reached) reasons += "Function tolerance reached, ";
  if (stop_flags_ & iterations_reached) reasons += "Iterations exceeding ";
  return reasons;
}

void Minimizer::user_break() {
  log_record(Text("User break.\n"));
  // stop alone, with no tolerance bits, makes stop_test return at once, and break_asked_ makes
  // along throw before its next evaluation.
  stop_flags_ = stop;
  break_asked_ = true;
}

void Minimizer::reset() {
  f_stored_ = f_previous_ = 0;
  alpha_ = bracketing_;
  phase_ = other_phase;
  // Counters clear before the start is re-evaluated, so that evaluation counts as other_phase of
  // the new run.
  std::fill(std::begin(phase_calls_), std::end(phase_calls_), 0);
  stop_flags_ = 0;
  break_asked_ = false;
  iteration_ = 0;
  function_calls_ = gradient_calls_ = 0;
  start_time_ = now();
  finish_time_ = iteration_time_ = previous_iteration_time_ = 0;
  hook_ticks_ = hook_ticks_total_ = 0;
  fill_work_vectors();
  f_ = func_val();
  store_checkpoint();
}

void Minimizer::conjugate_gradient(int method, int iterations) {
  // The hook runs before reset, so it still sees the previous run's counters and times.
  if (start_hook) start_hook(*this);
  try {
    run(method, iterations);
  } catch (const Interruption::Asked&) {
    // Stopped in the start's energy or gradient: the run ends where it started, the start's
    // energy known where it was evaluated.
    restore_checkpoint();
    stop_flags_ = stop;
    finish();
  }
}

void Minimizer::run(int method, int iterations) {
  reset();
  // Zero keeps the limit from the constructor or the previous run.
  if (iterations != 0) max_iterations_ = iterations;
  gradient(g_);
  for (std::size_t i = 0; i < g_.size(); ++i) {
    d_[i] = -g_[i];
    // g_previous_ equal to g_ makes the interpolation's slope the directional derivative at the
    // start.
    g_previous_[i] = g_[i];
  }
  for (int k = 1; k <= max_iterations_; ++k) {
    iteration_ = k;
    if (!line_min_unless_broken()) {
      // The step of this iteration was never taken.
      iteration_ = k - 1;
      finish();
      return;
    }
    // f_ is still the last stored energy, since along restores it and move_along_u does not
    // evaluate; the stop test compares it with the new one.
    f_previous_ = f_;
    if (!evaluate_step()) {
      finish();
      return;
    }
    stop_flags_ = stop_test();
    if (stop_flags_ & stop) {
      finish();
      return;
    }
    // beta reads the new g_ with the old g_previous_ and d_, so it must come before the loop
    // overwrites them.
    const double b = beta(method);
    for (std::size_t i = 0; i < g_.size(); ++i) {
      d_[i] = b * d_[i] - g_[i];
      g_previous_[i] = g_[i];
    }
    previous_iteration_time_ = iteration_time_;
    iteration_time_ = now();
    // The first lap discards the iteration's ticks; the second returns only the hook's, which the
    // work durations subtract.
    Performance_timer::instance().lap();
    if (iteration_hook) iteration_hook(*this);
    hook_ticks_ = Performance_timer::instance().lap();
    hook_ticks_total_ += hook_ticks_;
  }
  // Reached when the loop runs no iteration or the limit passes without stop, which stop_test
  // allows only for a stop_logic other than 0 or 1; finish is not called here.
  User::instance().error(Text("Minimizer::conjugate_gradient"));
}

bool Minimizer::evaluate_step() {
  const int stores = stores_;
  try {
    // The new gradient goes to g_next_, so g_ keeps the previous one if a Stop interrupts.
    const double f = func_val_and_gradient(g_next_);
    std::swap(g_, g_next_);
    f_ = f;
    // Gradient_minimizer's func_val_and_gradient stores nothing, so this is its step's only store.
    store_checkpoint();
    return true;
  } catch (const Interruption::Asked&) {
    restore_checkpoint();
    // The numeric gradient stores the step's point itself, its energy known.
    if (stores_ == stores) --iteration_;
    stop_flags_ = stop;
    return false;
  }
}

void Minimizer::finish() {
  finish_time_ = now();
  if (stop_hook) stop_hook(*this);
}

bool Minimizer::line_min_unless_broken() {
  try {
    line_min();
    return true;
  } catch (const Break&) {
    // Between two trial points: the coordinates go back to the last stored point.
    restore_checkpoint();
    return false;
  } catch (const Interruption::Asked&) {
    // Inside a trial point's evaluation: the same.
    restore_checkpoint();
    stop_flags_ = stop;
    return false;
  }
}

double Minimizer::beta(int method) const {
  if (method < HS || method > steepest_descent) QV_FLAW("Wrong Minimizer::Type");
  if (method == steepest_descent) return 0;
  // The numerator and denominator sums of one formula, added to those given.
  auto sums = [this](int formula, double& numerator, double& denominator) {
    for (std::size_t i = 0; i < g_.size(); ++i) {
      const double g = g_[i], gp = g_previous_[i], d = d_[i];
      switch (formula) {
        case HS: numerator += g * (g - gp); denominator += (g - gp) * d; break;
        case LS: numerator -= g * (g - gp); denominator += d * gp; break;
        case PR: numerator += g * (g - gp); denominator += gp * gp; break;
        case FR: numerator += g * g; denominator += gp * gp; break;
        case DY: numerator += g * g; denominator += (g - gp) * d; break;
        case CD: numerator -= g * g; denominator += d * gp; break;
      }
    }
  };
  // Rows give the two formulas of hybrid_PR_FR, hybrid_HS_DY and hybrid_LS_CD in that order.
  static const int hybrids[3][2] = {{PR, FR}, {HS, DY}, {LS, CD}};
  double numerator = 0, denominator = machine_epsilon;
  if (method < hybrid_PR_FR) {
    sums(method, numerator, denominator);
    return numerator / denominator;
  }
  // The second quotient keeps the first formula's sums and adds its own terms to them.
  const int* pair = hybrids[method - hybrid_PR_FR];
  sums(pair[0], numerator, denominator);
  const double beta_1 = numerator / denominator;
  sums(pair[1], numerator, denominator);
  const double beta_2 = numerator / denominator;
  // The smaller quotient, never below 0: beta_1 = 0.4 and beta_2 = -0.2 give 0, restarting along
  // -g.
  return std::max(0.0, std::min(beta_1, beta_2));
}

void Minimizer::line_min() {
  double norm = 0;
  for (double d : d_) norm += d * d;
  norm = std::sqrt(norm);
  if (norm < sqrt_machine_epsilon) {
    // No move: the step the stop test measures is none, not the one of the last move.
    std::fill(u_.begin(), u_.end(), 0.0);
    return;
  }
  // Step lengths become distances along u_: d = (3, 4) gives u = (0.6, 0.8).
  for (std::size_t i = 0; i < d_.size(); ++i) u_[i] = d_[i] / norm;
  if (line_search == 0) {
    line_search_brent();
  } else if (line_search == 1) {
    line_search_interpolation();
  } else {
    User::instance().error(Text("Minimizer::line_min"));
  }
}

void Minimizer::move_along_u() {
  if (!std::isfinite(alpha_)) alpha_ = 0;
  coordinates_->rewind();
  for (double& u : u_) {
    // u_ now holds the step taken, scale·alpha·u, which stop_test reads; the point is stored only
    // by evaluate_step.
    u = scale * u * alpha_;
    coordinates_->shift(u);
    coordinates_->next();
  }
}

void Minimizer::line_search_brent() {
  // The first trial is bracketing_ times the last accepted length, bracketing_ squared after
  // reset.
  bracket_and_brent(bracketing_ * alpha_, false);
  move_along_u();
}

void Minimizer::bracket_and_brent(double b, bool mark) {
  double a = 0, c = 2 * b, fb = 0;
  bracket(a, b, c, fb);
  if (mark) std::fputc('!', stdout);
  brent(a, b, c, fb);
}

void Minimizer::bracket(double& a, double& b, double& c, double& fb) {
  const double tau = machine_epsilon, l = bracketing_;
  phase_ = bracketing_phase;
  ++phase_calls_[bracketing_phase];
  // F(0) is the stored energy along leaves in f_.
  double fa = f_;
  fb = along(b);
  c = b + l * (b - a);
  double fc = along(c);
  int k = 0;
  // While b does not fall tau below a, b halves and the old b becomes c: from b = 1, trials at
  // 0.5, 0.25 and so on.
  while (fb + tau > fa) {
    c = b;
    fc = fb;
    b = (b - a) * 0.5;
    fb = along(b);
    if (++k > bracketing_steps) {
      // No descent however short the step: look beyond c and walk backwards.
      k = 0;
      c = c + l;
      fc = along(c);
      while (fb + tau > fa) {
        b = a;
        fb = fa;
        a = b - (c - b) * l;
        fa = along(a);
        if (++k > bracketing_steps) QV_FLAW("Infinite loop");
      }
    }
  }
  k = 0;
  // c then grows until F rises: with a = 0, b = 1 and bracketing_ 2, c goes 3, 9, 27 as each c
  // becomes b.
  while (fb + tau > fc) {
    b = c;
    fb = fc;
    c = b + (b - a) * l;
    fc = along(c);
    if (++k > bracketing_steps) QV_FLAW("Infinite loop");
  }
  phase_ = other_phase;
}

void Minimizer::brent(double a, double x, double b, double fx) {
  if (b < a) std::swap(a, b);
  double w = x, v = x, fw = fx, fv = fx, e = 0, d = 0;
  phase_ = brent_phase;
  for (int iteration = 1; iteration < brent_iterations; ++iteration) {
    const double m = 0.5 * (a + b);
    const double tol1 = sqrt_machine_epsilon * std::fabs(x) + 1e-6 / 3;
    const double tol2 = 2 * tol1;
    // Ends once x is within tol2 of the centre, which needs b - a at most 4·tol1.
    if (std::fabs(x - m) <= tol2 - 0.5 * (b - a)) break;
    bool golden = true;
    if (std::fabs(e) > tol1) {
      const double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2 * (q - r);
      if (q > 0) p = -p;
      q = std::fabs(q);
      const double e_old = e;
      e = d;
      // The parabola through x, w and v is taken only inside (a, b) and shorter than half of
      // e_old; otherwise a golden-section step into the larger part.
      if (!(std::fabs(p) >= std::fabs(0.5 * q * e_old) || p <= q * (a - x) || p >= q * (b - x))) {
        d = p / q;
        const double t = x + d;
        if (t - a < tol2 || b - t < tol2) d = x < m ? tol1 : -tol1;
        golden = false;
      }
    }
    if (golden) {
      e = x >= m ? a - x : b - x;
      d = golden_section * e;
    }
    // Each trial lies at least tol1 from x.
    const double t = std::fabs(d) >= tol1 ? x + d : (d > 0 ? x + tol1 : x - tol1);
    const double ft = along(t);
    if (ft <= fx) {
      if (t >= x) a = x; else b = x;
      v = w; fv = fw;
      w = x; fw = fx;
      x = t; fx = ft;
    } else {
      if (t < x) a = t; else b = t;
      if (ft <= fw || w == x) {
        v = w; fv = fw;
        w = t; fw = ft;
      } else if (ft <= fv || v == x || v == w) {
        v = t; fv = ft;
      }
    }
  }
  phase_ = other_phase;
  // The best length found becomes the step move_along_u takes.
  alpha_ = x;
}

void Minimizer::line_search_interpolation() {
  double s = 0;
  // g_previous_ equals g_ here, as run copies it after each direction update.
  for (std::size_t i = 0; i < u_.size(); ++i) s += u_[i] * g_previous_[i];
  const double f0 = f_;
  double l1 = bracketing_ * alpha_;
  phase_ = bracketing_phase;
  double f1 = along(l1);
  int marks = 0;
  auto bracket_and_brent_from = [&](double b) {
    bracket_and_brent(b, true);
    ++marks;
  };
  if (f1 <= f0 + l1 * s) {
    bracket_and_brent_from(l1);
  } else {
    phase_ = quadratic_phase;
    // The least point of the parabola through f0, the slope s and F(l1); F(l1) lies above the
    // tangent here, so the step is positive.
    double l2 = -s * l1 * l1 / (2 * (f1 - f0 - s * l1));
    // With f0 = 10, s = -4, l1 = 1 and f1 = 9, l2 = 4 / 6 ≈ 0.667; a zero denominator gives a
    // non-finite l2 and bracketing takes over.
    if (!std::isfinite(l2)) {
      bracket_and_brent_from(l1);
    } else {
      double f2 = along(l2);
      bool cubic = false;
      if (l2 < l1) {
        if (f2 >= f0) {
          bracket_and_brent_from(golden_ratio_inverse * l2);
        } else if (f2 >= f1) {
          bracket_and_brent_from(l1);
        } else {
          // The better, shorter point becomes l1, so the cubic always sees 0 < l1 < l2.
          std::swap(l1, l2);
          std::swap(f1, f2);
          cubic = true;
        }
      } else if (l2 == l1) {
        bracket_and_brent_from(l1);
      } else if (f1 > f0) {
        bracket_and_brent_from(golden_ratio_inverse * l1);
      } else if (f2 >= f1) {
        cubic = true;
      } else {
        std::fputc('.', stdout);
        ++marks;
        l1 = l2;
        f1 = f2;
        l2 = growth * l2;
        f2 = along(l2);
        if (f2 >= f1) cubic = true;
        else bracket_and_brent_from(l2);
      }
      if (cubic) {
        phase_ = cubic_phase;
        // a3 and b3 fit f0 + s·l + b3·l² + a3·l³ through both points; the step is the root of
        // 3a3·l² + 2b3·l + s where the second derivative is positive.
        const double r1 = f1 - f0 - l1 * s, r2 = f2 - f0 - l2 * s;
        const double a3 = (r1 / (l1 * l1) - r2 / (l2 * l2)) / (l1 - l2);
        const double b3 = (-l2 * r1 / (l1 * l1) + l1 * r2 / (l2 * l2)) / (l1 - l2);
        const double discriminant = b3 * b3 - 3 * a3 * s;
        // A cubic whose leading term vanishes over the interval (a parabola along the line)
        // has no usable root formula: its step would be huge or not a number.
        const bool vanishing = !(std::fabs(a3) * std::max(std::fabs(l1), std::fabs(l2)) > sqrt_machine_epsilon * std::fabs(b3));
        double step = vanishing ? NAN : (-b3 + std::sqrt(discriminant)) / (3 * a3);
        if (!vanishing && discriminant < 0) {
          brent(0, l1, l2, f1);
        } else if (!std::isfinite(step)) {
          bracket_and_brent_from(l1);
        } else {
          // The cubic's step is taken without a trial evaluation.
          alpha_ = step;
        }
      }
    }
  }
  // Pads so each search writes exactly two characters of '.', '!' or space.
  for (; marks < 2; ++marks) std::fputc(' ', stdout);
  std::fflush(stdout);
  move_along_u();
  phase_ = other_phase;
}

int Minimizer::stop_test() {
  if (stop_flags_ == stop) return stop;
  stop_flags_ = 0;
  step_measure_ = gradient_measure_ = 0;
  const int n = coordinates_->count();
  coordinates_->rewind();
  for (int i = 0; i < n; ++i) {
    const double x = coordinates_->current();
    // Relative step, largest kept: typical 1, x = 0.2 and step 1e-4 give 1e-4; x = 50 gives 2e-6.
    const double r = std::fabs(u_[i]) / std::max(typical_x_[i], std::fabs(x));
    step_measure_ = std::max(step_measure_, r);
    gradient_measure_ += g_[i] * g_[i];
    coordinates_->next();
  }
  // No coordinates: nothing is left to lower, and no division by zero.
  gradient_measure_ = n > 0 ? std::sqrt(gradient_measure_) / n : 0.0;
  if (step_measure_ <= step_tolerance) stop_flags_ |= step_reached;
  if (gradient_measure_ <= gradient_tolerance) stop_flags_ |= gradient_reached;
  // f_previous_ = 10 and f_ = 9.9 give 0.2 / 19.9 ≈ 0.01; the epsilon keeps two zero energies from
  // dividing by zero.
  function_measure_ = 2 * std::fabs(f_previous_ - f_) / (std::fabs(f_) + std::fabs(f_previous_) + sqrt_machine_epsilon);
  if (function_measure_ <= function_tolerance) stop_flags_ |= function_reached;
  if (iteration_ >= max_iterations_) stop_flags_ |= iterations_reached;
  const int tolerances = gradient_reached | step_reached | function_reached;
  if (stop_logic == 0) {
    // Logic 0 needs all three tolerance bits at once; the limit stops under either logic.
    if ((stop_flags_ & tolerances) == tolerances || (stop_flags_ & iterations_reached)) stop_flags_ |= stop;
  } else if (stop_logic == 1) {
    if (stop_flags_ & (tolerances | iterations_reached)) stop_flags_ |= stop;
  } else {
    User::instance().error(Text("Undefined logic in minimizer"));
  }
  return stop_flags_;
}

Gradient_minimizer::Gradient_minimizer(differentiable_interface& function,
                                       retrievable_coordinates_interface& coordinates, double spare_1,
                                       double spare_2, double typical_coordinate, double bracketing,
                                       int max_iterations, int stop_logic, double function_tolerance,
                                       double step_tolerance, double gradient_tolerance)
    : Minimizer(function, coordinates, spare_1, spare_2, typical_coordinate, bracketing, max_iterations, stop_logic,
                function_tolerance, step_tolerance, gradient_tolerance),
      differentiable_(&function) {}

Gradient_minimizer::~Gradient_minimizer() = default;

void Gradient_minimizer::gradient(std::vector<double>& g) {
  ++gradient_calls_;
  differentiable_->gradient(g);
  // Stores the present point as the base's gradient does, so run's first gradient stores the
  // start.
  store_checkpoint();
}

double Gradient_minimizer::func_val_and_gradient(std::vector<double>& g) {
  ++gradient_calls_;
  // This value counts in neither function_calls nor a phase, and nothing is stored until
  // evaluate_step does.
  f_ = differentiable_->value_and_gradient(g);
  return f_;
}

}  // namespace QV
