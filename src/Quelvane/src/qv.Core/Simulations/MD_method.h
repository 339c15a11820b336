#ifndef QV_SIMULATIONS_MD_METHOD_H
#define QV_SIMULATIONS_MD_METHOD_H

#include "Collections/Array_of.h"
#include "Util/DbC.h"
#include "Util/Text.h"

namespace QV {

class MD;

// One molecular-dynamics integrator: the order in which a step applies kicks, drifts, force
// evaluations and list rebuilds. Every physical operation goes through the run it is attached to
// (the run's subject face), as fractions of the time step. Methods are made by id from the
// registered prototypes.
class MD_method : public DbC {
 public:
  MD_method() = default;
  ~MD_method() override;
  MD_method(const MD_method&) = delete;
  MD_method& operator=(const MD_method&) = delete;

  bool invariant() const override { return md != nullptr; }

  // A new method of the same class with its default parameters; the caller owns it.
  virtual MD_method* clone() const = 0;
  virtual Text id() const = 0;
  virtual Text caption() const = 0;
  virtual Text short_name() const = 0;
  // The base start zeroes the step count and traces the start; derived starts call it first.
  virtual void start();
  virtual void step() = 0;
  // The base finish traces the finish; derived finishes end with it.
  virtual void finish();
  // Step calls for a run of the requested count.
  virtual int steps(int requested) const { return requested; }
  virtual double degrees_of_freedom();
  virtual double H();
  virtual double K();
  virtual double U();

  // The run; not owned, null until a run takes the method.
  MD* md = nullptr;
  int step_count = 0;
  // Period (steps) and skin (A) of the first pair list; the single-step members set their own
  // defaults.
  int list_period = 4;
  double skin = 0.5;

 protected:
  // Whether a list of the period is renewed at this step; a period below 2 renews it at every
  // step (a period of 0 from an edit field must not divide by zero).
  bool due(int period) const { return period < 2 || step_count % period == 0; }
  // The attached run; none fails.
  MD& run() const;
};

// The process-wide prototypes, made on first use in registration order and deleted at exit.
Array_of_own<MD_method>& md_method_registry();
// A new method (owned by the caller) cloned from the first prototype whose id is exactly the
// text; none fails with the id followed by " - no such algorithm.".
MD_method* create_md_method(const Text& id);

}  // namespace QV

#endif
