#ifndef QV_MODEL_NEW_MODEL_H
#define QV_MODEL_NEW_MODEL_H

#include "Event/Command.h"
#include "Model/New_model_impl.h"
#include "Util/Own.h"
#include "Util/Text.h"

namespace QV {

// The one command through which every new model is made: it hands the work to a copy of the
// new-model service that the running configuration registered.
class New_model : public Command {
 public:
  // Keeps the name and a clone of the registered service; no service, or a service whose clone
  // gives none, fails here.
  explicit New_model(const Text& name);
  // Each execution makes one more model.
  void execute() override;

  const Text& name() const { return name_; }

 private:
  Text name_;
  Own<New_model_impl> service_;
};

}  // namespace QV

#endif
