#ifndef QV_SIMULATIONS_MODEL_AS_MD_SUBJECT_H
#define QV_SIMULATIONS_MODEL_AS_MD_SUBJECT_H

#include "Util/DbC.h"

namespace QV {

class Model;

// A whole model as the subject of a molecular-dynamics run. Only the model is kept so far: the
// steps are not built yet.
class Model_as_md_subject : public DbC {
 public:
  explicit Model_as_md_subject(Model& model) : model_(&model) {}
  Model& model() const { return *model_; }

 private:
  Model* model_;
};

}  // namespace QV

#endif
