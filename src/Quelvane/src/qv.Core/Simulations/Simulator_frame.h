#ifndef QV_SIMULATIONS_SIMULATOR_FRAME_H
#define QV_SIMULATIONS_SIMULATOR_FRAME_H

#include "Collections/Array_of.h"
#include "Simulations/Simulator.h"
#include "Util/DbC.h"
#include "Util/Own.h"

namespace QV {

class Model;

// What every simulator shares: the model proxy, the monitor references, the run under the
// model's run counter.
class Simulator_frame : public Simulator, public DbC {
 public:
  // Over the model, or over nothing (a prototype).
  explicit Simulator_frame(Model* model);
  ~Simulator_frame() override;

  bool invariant() const override { return true; }

  Model_proxy& model() override { return proxy_(); }
  void set_model(Model& model) override;
  int start() override;
  int run() override;
  int monitor_count() const override { return monitors_.size(); }
  // An index outside the monitors fails with "No such monitor.".
  Monitor& monitor(int i) override;
  const Monitor& monitor(int i) const override;
  void reset_monitors() override;
  void add_interaction(Interaction* interaction) override;

  // The run itself.
  virtual void simulate() = 0;

 protected:
  Own<Model_proxy> proxy_;
  Array_of_ref<Monitor> monitors_;
};

}  // namespace QV

#endif
