#ifndef QV_MODEL_ADD_MODEL_DIALOG_H
#define QV_MODEL_ADD_MODEL_DIALOG_H

#include "Util/DbC.h"

namespace QV {

// The service that shows the panels steering an addition; the graphic mode registers it under
// Add_model_dialog*.
class Add_model_dialog : public DbC {
 public:
  ~Add_model_dialog() override = default;
  virtual void show() = 0;
};

}  // namespace QV

#endif
