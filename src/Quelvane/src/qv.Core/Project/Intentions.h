#ifndef QV_PROJECT_INTENTIONS_H
#define QV_PROJECT_INTENTIONS_H

#include "Project/Intention.h"
#include "Util/DbC.h"
#include "Util/Text.h"

namespace QV {

class Protocol_stage;

// The common part of the intentions: a name, the remark of the last check and the stage the
// intention belongs to (which owns it).
class Intention_frame : public Intention, public DbC {
 public:
  Intention_frame(const Text& name, Protocol_stage& stage) : name_(name), stage_(&stage) {}
  Text name() const override { return name_; }
  Text remark() const override { return remark_; }
  void confirm() override {}
  bool is_usable() const override { return true; }

 protected:
  Protocol_stage& stage() const { return *stage_; }
  // Keeps the remark and answers ok.
  bool answer(bool ok, const Text& remark) {
    remark_ = remark;
    return ok;
  }

 private:
  Text name_;
  Text remark_;
  Protocol_stage* stage_;
};

// "Initial conditions": nothing to check.
class Setup_initial_conditions_intention : public Intention_frame {
 public:
  explicit Setup_initial_conditions_intention(Protocol_stage& stage) : Intention_frame("Initial conditions", stage) {}
  bool check() override;
};

// The simulating intentions: the stage's length must hold at least some steps
// ("No steps in simulation." otherwise).
class Stepped_intention : public Intention_frame {
 public:
  bool check() override;

 protected:
  using Intention_frame::Intention_frame;
};

class Equilibration_intention : public Stepped_intention {
 public:
  explicit Equilibration_intention(Protocol_stage& stage) : Stepped_intention("Equilibration", stage) {}
};

class Production_intention : public Stepped_intention {
 public:
  explicit Production_intention(Protocol_stage& stage) : Stepped_intention("Production", stage) {}
};

class Heating_intention : public Stepped_intention {
 public:
  explicit Heating_intention(Protocol_stage& stage) : Stepped_intention("Heating", stage) {}
};

class Cooling_intention : public Stepped_intention {
 public:
  explicit Cooling_intention(Protocol_stage& stage) : Stepped_intention("Cooling", stage) {}
};

// An optimisation has no settings to check.
class Optimization_intention : public Intention_frame {
 public:
  explicit Optimization_intention(Protocol_stage& stage) : Intention_frame("Optimization", stage) {}
  bool check() override;
};

// "Pause": no longer than a day ("Pause is a longer than a day." otherwise).
class Pause_intention : public Intention_frame {
 public:
  explicit Pause_intention(Protocol_stage& stage) : Intention_frame("Pause", stage) {}
  bool check() override;
};

// The null intention a stage holds until it gets a real one: check, confirm and is_usable fail
// with "No intention.".
class No_intention : public Intention_frame {
 public:
  explicit No_intention(Protocol_stage& stage) : Intention_frame("", stage) {}
  bool check() override;
  void confirm() override;
  bool is_usable() const override;
};

// A new intention for the stage by the first word of a protocol line; the caller owns it.
// A word without an intention fails with "No intention.".
Intention* make_intention(const Text& name, Protocol_stage& stage);

}  // namespace QV

#endif
