#ifndef QV_MODEL_CRYSTAL_BUILDER_H
#define QV_MODEL_CRYSTAL_BUILDER_H

#include "Util/DbC.h"

namespace QV {

class Model;

// Builds crystals in a model. The repository's Crystal_builder* entry makes the builder of
// each model that asks for one.
class Crystal_builder : public DbC {
 public:
  ~Crystal_builder() override = default;
  // A new builder for the model; the caller owns it.
  virtual Crystal_builder* create(Model& model) const = 0;
};

}  // namespace QV

#endif
