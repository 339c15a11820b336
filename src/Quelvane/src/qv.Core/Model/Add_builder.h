#ifndef QV_MODEL_ADD_BUILDER_H
#define QV_MODEL_ADD_BUILDER_H

#include "Util/DbC.h"

namespace QV {

class Model;

// Adds the contents of a model file to a model. The repository's Add_builder* entry makes the
// builder of each model that asks for one.
class Add_builder : public DbC {
 public:
  ~Add_builder() override = default;
  // A new builder for the model; the caller owns it.
  virtual Add_builder* create(Model& model) const = 0;
};

}  // namespace QV

#endif
