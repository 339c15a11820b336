/*
 * Clones the registered new-model service once, then asks it for a model on every execution.
 */
#include "Model/New_model.h"

#include "Factory/Prototype_repository.h"

namespace QV {

New_model::New_model(const Text& name) : name_(name), service_(prototype<New_model_impl>().clone()) {
  service_();
}

void New_model::execute() { service_().do_new(name_); }

}  // namespace QV
