#ifndef KESTRANE_OPTIMIZER_MINIMIZER_H
#define KESTRANE_OPTIMIZER_MINIMIZER_H

#include "Minimizer_interfaces.h"
#include "Util/DbC.h"

#include <string>
#include <vector>

namespace QV {

// Nonlinear conjugate gradients with a one-dimensional line search along each direction.
// Every trial point of a line search is reached by shifting the coordinates and undone by
// retrieving the checkpoint, so the coordinates only ever keep accepted steps; each accepted
// step is stored once its energy and gradient are known. This base takes the gradient by
// forward differences of the function.
//
// conjugate_gradient runs until the stop test says so (the stop logic over the gradient, step
// and function tolerances and the iteration limit) or user_break is called. A break asked for
// during a line search (from window events that run inside an evaluation) ends the run before
// the search's next evaluation, with the coordinates put back to the last stored point and the
// iterations counting the steps stored; one asked for after the search ends it at that
// iteration's stop test. A Stop that ends an evaluation from inside (Interruption) ends the run
// there, with the coordinates put back to the last stored point, whose energy and gradient the
// run has. Failures of the function pass through unchanged.
class Minimizer : public DbC {
 public:
  // The directions: Hestenes-Stiefel, Liu-Storey, Polak-Ribiere, Fletcher-Reeves, Dai-Yuan,
  // conjugate descent, three hybrids (of 2 and 3, of 0 and 4, of 1 and 5) and steepest descent.
  enum Method { HS, LS, PR, FR, DY, CD, hybrid_PR_FR, hybrid_HS_DY, hybrid_LS_CD, steepest_descent };
  // The bits of stop_flags.
  enum Stop_bit { gradient_reached = 1, step_reached = 2, function_reached = 4, iterations_reached = 16, stop = 32 };
  // What the line search is doing, for the evaluation counters.
  enum Phase { bracketing_phase, brent_phase, quadratic_phase, cubic_phase, other_phase };
  using Hook = void (*)(Minimizer&);

  // Evaluates the function once and stores a checkpoint. Neither interface is owned.
  Minimizer(functional_interface& function, retrievable_coordinates_interface& coordinates, double spare_1,
            double spare_2, double typical_coordinate, double bracketing, int max_iterations, int stop_logic,
            double function_tolerance, double step_tolerance, double gradient_tolerance);
  ~Minimizer() override;
  Minimizer(const Minimizer&) = delete;
  Minimizer& operator=(const Minimizer&) = delete;

  virtual double func_val();
  virtual void gradient(std::vector<double>& g);
  virtual double func_val_and_gradient(std::vector<double>& g);
  // sqrt(sum g_i^2) / n; writes every g_i to "Minimizer relative_gradient.txt" in the Report folder.
  virtual double relative_gradient();
  virtual double gradient_measure() const { return gradient_measure_; }
  virtual double step_measure() const { return step_measure_; }
  virtual double function_measure() const { return function_measure_; }
  virtual void set_gradient_tolerance(double t) { gradient_tolerance = t; }
  virtual void set_step_tolerance(double t) { step_tolerance = t; }
  virtual void set_function_tolerance(double t) { function_tolerance = t; }
  virtual functional_interface& function() const { return *function_; }
  virtual retrievable_coordinates_interface& coordinates() const { return *coordinates_; }
  virtual int function_calls() const { return function_calls_; }
  virtual int gradient_calls() const { return gradient_calls_; }
  virtual int bracketing_calls() const { return phase_calls_[bracketing_phase]; }
  virtual int brent_calls() const { return phase_calls_[brent_phase]; }
  virtual int quadratic_calls() const { return phase_calls_[quadratic_phase]; }
  virtual int cubic_calls() const { return phase_calls_[cubic_phase]; }
  virtual int other_calls() const { return phase_calls_[other_phase]; }
  // Seconds of the performance counter.
  virtual double start_time() const { return start_time_; }
  virtual double finish_time() const { return finish_time_; }
  virtual double iteration_time() const { return iteration_time_; }
  virtual double iteration_duration() const { return iteration_time_ - previous_iteration_time_; }
  virtual double iteration_work_duration() const;
  virtual double run_duration() const { return finish_time_ - start_time_; }
  virtual double run_work_duration() const;
  // "Gradient tolerance reached, ", "Step tolerance reached, ", "Function tolerance reached, "
  // and "Iterations exceeding " for the bits set, in that order.
  virtual std::string stop_reasons() const;
  virtual int iterations() const { return iteration_; }
  // A method outside 0-9 fails with "Wrong Minimizer::Type"; iterations 0 keeps the limit.
  virtual void conjugate_gradient(int method, int iterations);
  virtual int stop_test();

  // Stored only: no computation reads it.
  void set_bracketing_factor(double factor) { golden_factor_ = factor; }
  // Ends the run: before the next evaluation of a line search, or else at the next stop test.
  void user_break();
  int stop_flags() const { return stop_flags_; }

  // Multiplies every accepted step.
  double scale;
  // 0: stop when the three tolerances hold together (or at the limit); 1: at the first.
  int stop_logic;
  // 0: bracketing and Brent; 1: interpolation.
  int line_search;
  double function_tolerance, step_tolerance, gradient_tolerance;
  Hook start_hook = nullptr, iteration_hook = nullptr, stop_hook = nullptr;

 protected:
  void reset();
  void store_checkpoint();
  void restore_checkpoint();
  // The function at the present point plus lambda times u; the point is restored afterwards.
  double along(double lambda);
  void line_min();
  double beta(int method) const;
  // Leaves A < B < C with F(B) below F(A) and F(C).
  void bracket(double& a, double& b, double& c, double& fb);
  // Sets alpha to the minimum of F inside (a, b) started from x, where F is fx.
  void brent(double a, double x, double b, double fx);
  // From A = 0 and B = b; mark writes "!" between the two.
  void bracket_and_brent(double b, bool mark);
  void move_along_u();

  functional_interface* function_;
  retrievable_coordinates_interface* coordinates_;
  double f_ = 0, f_stored_ = 0, f_previous_ = 0;
  double spare_1_, spare_2_;
  std::vector<double> typical_x_;
  double typical_coordinate_;
  int iteration_ = 0;
  int max_iterations_;
  int n_;
  double bracketing_;
  double golden_factor_ = 1.618034;
  double function_measure_ = 0, step_measure_ = 0, gradient_measure_ = 0;
  std::vector<double> g_, g_previous_, d_, u_;
  // The gradient at a step's point while it is evaluated; it becomes g_ once the step is stored.
  std::vector<double> g_next_;
  int stores_ = 0;  // of checkpoints, so far
  double alpha_;
  int function_calls_ = 0, gradient_calls_ = 0;
  double start_time_ = 0, finish_time_ = 0, iteration_time_ = 0, previous_iteration_time_ = 0;
  long long hook_ticks_ = 0, hook_ticks_total_ = 0;
  int phase_ = other_phase;
  int phase_calls_[5] = {0, 0, 0, 0, 0};
  int stop_flags_ = 0;
  bool break_asked_ = false;

 private:
  // Thrown from inside a line search when a break was asked for; the run catches it.
  struct Break {};
  // line_min, or false when a break or a Stop ended the search, with the last stored point put
  // back.
  bool line_min_unless_broken();
  // conjugate_gradient's loop.
  void run(int method, int iterations);
  // The energy and gradient at the point a line search reached, which is then stored; false
  // when a Stop ended their evaluation, with the last stored point put back (and the iteration
  // not counted where that point is the last step's).
  bool evaluate_step();
  // The end of a run: its time and the stop hook.
  void finish();
  void fill_work_vectors();
  // The line searches along the unit vector u_; each leaves the coordinates at the accepted
  // point (not yet stored) with u_ holding the step taken.
  void line_search_brent();
  void line_search_interpolation();
  void cubic_step(double la, double fa, double lb, double fb, double f0, double s);
};

// Takes the gradient from the function's own gradient.
class Gradient_minimizer : public Minimizer {
 public:
  Gradient_minimizer(differentiable_interface& function, retrievable_coordinates_interface& coordinates,
                     double spare_1, double spare_2, double typical_coordinate, double bracketing,
                     int max_iterations, int stop_logic, double function_tolerance, double step_tolerance,
                     double gradient_tolerance);
  ~Gradient_minimizer() override;

  void gradient(std::vector<double>& g) override;
  double func_val_and_gradient(std::vector<double>& g) override;

 private:
  differentiable_interface* differentiable_;
};

}  // namespace QV

#endif
