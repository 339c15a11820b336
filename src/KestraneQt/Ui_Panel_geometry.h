#ifndef KESTRANE_UI_PANEL_GEOMETRY_H
#define KESTRANE_UI_PANEL_GEOMETRY_H

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QWidget;

// The geometry panel's form: four point rows (type, id, position), the choice of measure, the
// value pages with their steps, the slider and the restraint group. Widgets only; the panel
// fills the type boxes and makes every connection.
class Ui_Panel_geometry {
 public:
  QLabel* label_4;
  QLabel* label_6;
  QComboBox* comboBox_1;
  QComboBox* comboBox_2;
  QComboBox* comboBox_3;
  QComboBox* comboBox_4;
  QSpinBox* spinBox_1;
  QSpinBox* spinBox_2;
  QSpinBox* spinBox_3;
  QSpinBox* spinBox_4;
  QLineEdit* lineEdit_1;
  QLineEdit* lineEdit_2;
  QLineEdit* lineEdit_3;
  QLineEdit* lineEdit_4;
  QRadioButton* radioButton_Distance;
  QRadioButton* radioButton_Angle;
  QRadioButton* radioButton_Dihedral_angle;
  QLabel* label_Info;
  QStackedWidget* stackedWidget;
  QWidget* Distance;
  QDoubleSpinBox* doubleSpinBox_Distance;
  QToolButton* toolButton_Distance_plus;
  QToolButton* toolButton_Distance_minus;
  QDoubleSpinBox* doubleSpinBox_Distance_increment;
  QWidget* Angle;
  QDoubleSpinBox* doubleSpinBox_Angle;
  QToolButton* toolButton_Angle_plus;
  QToolButton* toolButton_Angle_minus;
  QDoubleSpinBox* doubleSpinBox_Angle_increment;
  QSlider* horizontalSlider;
  QPushButton* pushButton_Make_monitor;
  QFrame* frame_Restrain;
  QToolButton* toolButto_Fix;
  QDoubleSpinBox* doubleSpinBox_Restrain_R_eqv;
  QLabel* label_R_eqv;
  QDoubleSpinBox* doubleSpinBox_Restrain_K_r;
  QLabel* label_K_r;
  QPushButton* pushButton_Restrain;

  void setupUi(QWidget* form);
};

#endif
