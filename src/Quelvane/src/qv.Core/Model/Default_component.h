#ifndef QV_MODEL_DEFAULT_COMPONENT_H
#define QV_MODEL_DEFAULT_COMPONENT_H

#include "Model/Component.h"

namespace QV {

// The plain component: all three parts empty when made; deletes the third part, the builder,
// then the first part.
class Default_component : public Component {
 public:
  Default_component() = default;
  ~Default_component() override;
  Default_component(const Default_component&) = delete;
  Default_component& operator=(const Default_component&) = delete;

  Component* clone() const override;
  void set_first_part(DbC* part) override;
  void set_builder(Builder* builder) override;
  void set_third_part(DbC* part) override;

  DbC* first_part() const { return first_; }
  Builder* builder() const { return builder_; }
  DbC* third_part() const { return third_; }

 private:
  DbC* first_ = nullptr;
  Builder* builder_ = nullptr;
  DbC* third_ = nullptr;
};

}  // namespace QV

#endif
