#ifndef QV_STORABLE_ADD_BUILDER_IMPL_H
#define QV_STORABLE_ADD_BUILDER_IMPL_H

#include "Model/Add_builder.h"

namespace QV {

// The model-addition builder. The registered prototype serves no model and only makes the
// builder of each model that asks for one; that builder refers to its model.
class Add_builder_impl : public Add_builder {
 public:
  Add_builder_impl() = default;
  Add_builder* create(Model& model) const override;

  // The model the builder serves; null for the prototype.
  Model* target() const { return target_; }

 private:
  explicit Add_builder_impl(Model& target) : target_(&target) {}

  Model* target_ = nullptr;
};

}  // namespace QV

#endif
