#include "Project/Intentions.h"

#include "Measures/Duration_unit.h"
#include "Project/Protocol_stage.h"
#include "Util/Flaw.h"

#include <memory>

namespace QV {

namespace {

// The stage's length read into a fresh duration, which keeps the default time step.
Duration_unit length_of(const Protocol_stage& stage) {
  Duration_unit length;
  length.parse(stage.option("Length"));
  return length;
}

}  // namespace

bool Setup_initial_conditions_intention::check() { return answer(true, ""); }

// The fresh duration keeps the default time step: a length that is not above 0, or one of
// more steps than a run can count, fails.
bool Stepped_intention::check() {
  const Duration_unit length = length_of(stage());
  if (!(length.value > 0)) return answer(false, "No steps in simulation.");
  try {
    run_steps(length);
  } catch (const Text& why) {
    return answer(false, why);
  }
  return answer(true, "");
}

bool Optimization_intention::check() { return answer(true, ""); }

bool Pause_intention::check() {
  const double seconds = length_of(stage()).value * 1e-12;
  const bool ok = !(seconds > 86400);
  return answer(ok, ok ? "" : "Pause is a longer than a day.");
}

bool No_intention::check() { QV_FLAW("No intention."); }

void No_intention::confirm() { QV_FLAW("No intention."); }

bool No_intention::is_usable() const { QV_FLAW("No intention."); }

Intention* make_intention(const Text& name, Protocol_stage& stage) {
  std::unique_ptr<Intention> made;
  if (name == "Setup_initial_conditions" || name == "Initial_conditions")
    made.reset(new Setup_initial_conditions_intention(stage));
  else if (name == "Equilibration")
    made.reset(new Equilibration_intention(stage));
  else if (name == "Production")
    made.reset(new Production_intention(stage));
  else if (name == "Heating")
    made.reset(new Heating_intention(stage));
  else if (name == "Cooling")
    made.reset(new Cooling_intention(stage));
  else if (name == "Optimization")
    made.reset(new Optimization_intention(stage));
  else if (name == "Pause")
    made.reset(new Pause_intention(stage));
  else
    made.reset(new No_intention(stage));
  made->confirm();
  return made.release();
}

}  // namespace QV
