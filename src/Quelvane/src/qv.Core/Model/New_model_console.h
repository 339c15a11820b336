#ifndef QV_MODEL_NEW_MODEL_CONSOLE_H
#define QV_MODEL_NEW_MODEL_CONSOLE_H

#include "Model/New_model_impl.h"

namespace QV {

// The console modes' new-model service: a clone of the model prototype, added to the project,
// where it becomes the current model. The name is not used.
class New_model_console : public New_model_impl {
 public:
  New_model_impl* clone() const override { return new New_model_console; }
  void do_new(const Text& name) override;
};

}  // namespace QV

#endif
