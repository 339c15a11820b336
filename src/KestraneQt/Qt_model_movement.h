#ifndef KESTRANE_QT_MODEL_MOVEMENT_H
#define KESTRANE_QT_MODEL_MOVEMENT_H

#include "Controller/Shell_commands.h"
#include "Model/Add_model_dialog.h"

namespace QV {

// Edit > Move model: brings the "Move" page forward (made on first use).
class Qt_show_model_movement : public Show_model_movement {
 public:
  void execute() override;
  Qt_show_model_movement* clone() const override { return new Qt_show_model_movement; }
};

// Called by a model's add builder once it has read the addition: the "Move" page comes forward
// and the "Add" page is bound to the addition.
class Qt_add_model_dialog : public Add_model_dialog {
 public:
  void show() override;
};

}  // namespace QV

#endif
