#ifndef KESTRANE_UI_PANEL_FORCE_FIELD_H
#define KESTRANE_UI_PANEL_FORCE_FIELD_H

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QWidget;

namespace QV {

// The form of the force-field panel: the name on top, the permittivity, the two 1-4 scale
// factors, the combination rules, Rm and I, one below the other.
class Ui_Panel_force_field {
 public:
  // Builds the widgets into the form and lays them out.
  void setupUi(QWidget* form);

  QLabel* label_Name = nullptr;
  QLabel* label_eps = nullptr;
  QDoubleSpinBox* doubleSpinBox_eps = nullptr;
  QGroupBox* groupBox_14_Scale = nullptr;
  QLabel* label = nullptr;
  QDoubleSpinBox* doubleSpinBox_14_Electrostatic = nullptr;
  QLabel* label_2 = nullptr;
  QDoubleSpinBox* doubleSpinBox_14_VdW = nullptr;
  QGroupBox* groupBox_Combination_rules = nullptr;
  QLabel* label_sigma = nullptr;
  QComboBox* comboBox_sigma = nullptr;
  QLabel* label_epsilon = nullptr;
  QComboBox* comboBox_epsilon = nullptr;
  QLabel* label_Rm = nullptr;
  QDoubleSpinBox* doubleSpinBox_Rm = nullptr;
  QLabel* label_I = nullptr;
  QDoubleSpinBox* doubleSpinBox_I = nullptr;
};

}  // namespace QV

#endif
