#ifndef KESTRANE_QT_MODEL_MOVEMENT_H
#define KESTRANE_QT_MODEL_MOVEMENT_H

#include "Model/Add_model_dialog.h"

namespace QV {

// Called by a model's add builder once it has read the addition: the "Move" page comes forward
// and the "Add" page is bound to the addition.
class Qt_add_model_dialog : public Add_model_dialog {
 public:
  void show() override;
};

}  // namespace QV

#endif
