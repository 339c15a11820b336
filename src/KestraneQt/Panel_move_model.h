#ifndef KESTRANE_PANEL_MOVE_MODEL_H
#define KESTRANE_PANEL_MOVE_MODEL_H

#include "Dynamic_singleton.h"
#include "Measures/Angle_unit.h"
#include "Measures/Length_unit.h"
#include "Panel.h"

class QGridLayout;
class QGroupBox;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

// The form of the move-model panel: three groups of step buttons, each with the field of its step.
class Ui_Panel_move_model {
 public:
  QVBoxLayout* vboxLayout = nullptr;
  QGroupBox* groupBox_Rotation = nullptr;
  QVBoxLayout* vboxLayout1 = nullptr;
  QGridLayout* gridLayout = nullptr;
  QToolButton* toolButton_left_X = nullptr;
  QToolButton* toolButton_right_X = nullptr;
  QToolButton* toolButton_left_Y = nullptr;
  QToolButton* toolButton_right_Y = nullptr;
  QToolButton* toolButton_left_Z = nullptr;
  QToolButton* toolButton_right_Z = nullptr;
  QLineEdit* lineEdit_Rotation = nullptr;
  QGroupBox* groupBox_Translation = nullptr;
  QVBoxLayout* vboxLayout2 = nullptr;
  QGridLayout* gridLayout1 = nullptr;
  QToolButton* toolButton_up = nullptr;
  QToolButton* toolButton_in = nullptr;
  QToolButton* toolButton_left = nullptr;
  QToolButton* toolButton_right = nullptr;
  QToolButton* toolButton_out = nullptr;
  QToolButton* toolButton_down = nullptr;
  QLineEdit* lineEdit_Translation = nullptr;
  QGroupBox* groupBox_Viewpoint = nullptr;
  QVBoxLayout* vboxLayout3 = nullptr;
  QGridLayout* gridLayout2 = nullptr;
  QToolButton* toolButton_view_up = nullptr;
  QToolButton* toolButton_view_left = nullptr;
  QToolButton* toolButton_flush_camera = nullptr;
  QToolButton* toolButton_view_right = nullptr;
  QToolButton* toolButton_view_right_Z = nullptr;
  QToolButton* toolButton_view_down = nullptr;
  QToolButton* toolButton_view_left_Z = nullptr;
  QLineEdit* lineEdit_Viewpoint = nullptr;

  void setupUi(QWidget* panel);
  void retranslateUi(QWidget* panel);
};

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
