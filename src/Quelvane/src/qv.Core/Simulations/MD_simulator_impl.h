#ifndef QV_SIMULATIONS_MD_SIMULATOR_IMPL_H
#define QV_SIMULATIONS_MD_SIMULATOR_IMPL_H

#include "Simulations/MD_simulator.h"
#include "Util/Text.h"

namespace QV {

class Model;

// The simulator a model kit makes for its model. Runs are not built yet: it keeps the model and
// the method name only.
class MD_simulator_impl : public MD_simulator {
 public:
  explicit MD_simulator_impl(Model& model) : model_(&model) {}
  void set_method(const Text& name) override { method_ = name; }
  const Text& method() const override { return method_; }
  Model& model() const { return *model_; }

 private:
  Model* model_;
  Text method_;
};

}  // namespace QV

#endif
