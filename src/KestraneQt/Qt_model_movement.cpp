/*
 * Brings the move-model panel forward first, then starts the add-model panel.
 */
#include "Qt_model_movement.h"

#include "Panel_add_model.h"
#include "Panel_move_model.h"

namespace QV {

void Qt_add_model_dialog::show() {
  Panel_move_model::instance().show_panel();
  Panel_add_model::instance().start();
}

}  // namespace QV
