#ifndef KESTRANE_PANEL_MOVE_MODEL_H
#define KESTRANE_PANEL_MOVE_MODEL_H

#include "Dynamic_singleton.h"
#include "Measures/Angle_unit.h"
#include "Measures/Length_unit.h"
#include "Panel.h"
#include "ui_Panel_move_model.h"

namespace QV {

class Add_builder;

// The "Move" page of the right tab area: steps the current model (or, during an addition, the
// side the "Add" page chose) through that model's add builder, and turns the camera of the active
// view. Each press asks for the current model anew, so it always uses that model's own steps.
class Panel_move_model : public Panel, public Ui_Panel_move_model, public Dynamic_singleton<Panel_move_model> {
  Q_OBJECT

 public:
  Panel_move_model();
  ~Panel_move_model() override;

  Angle_unit rotation_increment;
  Length_unit translation_increment;
  Angle_unit viewpoint_increment;

 public slots:
  void right_X();
  void left_X();
  void right_Y();
  void left_Y();
  void right_Z();
  void left_Z();
  void set_rotation_increment();
  void renew_rotation_increment();
  void left();
  void right();
  void up();
  void down();
  void out();
  void in();
  void set_translation_increment();
  void renew_translation_increment();
  void right_X_view();
  void left_X_view();
  void right_Y_view();
  void left_Y_view();
  void right_Z_view();
  void left_Z_view();
  void set_viewpoint_increment();
  void renew_viewpoint_increment();
  void flush_camera();

 private:
  static Add_builder& builder();
};

}  // namespace QV

#endif
