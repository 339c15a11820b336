#ifndef KESTRANE_PANEL_SELECT_H
#define KESTRANE_PANEL_SELECT_H

#include "Dynamic_singleton.h"
#include "Panel.h"

class QCheckBox;
class QColumnView;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QListView;
class QPushButton;
class QSpinBox;
class QToolBox;
class QVBoxLayout;

namespace QV {

// The form of the selection panel, built in code with the widgets' object names.
struct Ui_Panel_select {
  QVBoxLayout* vboxLayout;
  QHBoxLayout* hboxLayout;
  QLabel* label_2;
  QComboBox* comboBox_2;
  QToolBox* toolBox;
  QWidget* Models;
  QVBoxLayout* vboxLayout1;
  QListView* listView_2;
  QWidget* Selection;
  QVBoxLayout* vboxLayout2;
  QPushButton* pushButton_Keep;
  QListView* listView_5;
  QWidget* Groups;
  QVBoxLayout* vboxLayout3;
  QPushButton* pushButton_Make_from_selection;
  QListView* listView_4;
  QWidget* Chains;
  QVBoxLayout* vboxLayout4;
  QComboBox* comboBox;
  QListView* listView;
  QWidget* Residues;
  QVBoxLayout* vboxLayout5;
  QHBoxLayout* hboxLayout1;
  QLabel* label;
  QCheckBox* checkBox_Hydrophobic;
  QCheckBox* checkBox_Hydrophilic;
  QGroupBox* groupBox_Charge;
  QHBoxLayout* hboxLayout2;
  QCheckBox* checkBox_No;
  QCheckBox* checkBox_Plus;
  QCheckBox* checkBox_Minus;
  QHBoxLayout* hboxLayout3;
  QSpinBox* spinBox_from_Residue;
  QSpinBox* spinBox_to_Residue;
  QListView* listView_3;
  QWidget* Molecules;
  QVBoxLayout* vboxLayout6;
  QHBoxLayout* hboxLayout4;
  QCheckBox* checkBox_Water;
  QCheckBox* checkBox_Ions;
  QHBoxLayout* hboxLayout5;
  QCheckBox* checkBox_Chain;
  QCheckBox* checkBox_One_piece;
  QHBoxLayout* hboxLayout6;
  QSpinBox* spinBox_from_Molecule;
  QSpinBox* spinBox_to_Molecule;
  QListView* listView_6;
  QWidget* Atoms;
  QVBoxLayout* vboxLayout7;
  QPushButton* pushButton_Clashed;
  QGridLayout* gridLayout;
  QCheckBox* checkBox_CON;
  QCheckBox* checkBox_H;
  QCheckBox* checkBox_SP;
  QCheckBox* checkBox_Others;
  QHBoxLayout* hboxLayout7;
  QCheckBox* checkBox_Backbone;
  QCheckBox* checkBox_Leaf;
  QHBoxLayout* hboxLayout8;
  QSpinBox* spinBox_from_Atom;
  QSpinBox* spinBox_to_Atom;
  QColumnView* columnView;
  QHBoxLayout* hboxLayout9;
  QPushButton* pushButton_Default;
  QPushButton* pushButton_Clear;
  QHBoxLayout* hboxLayout10;
  QCheckBox* checkBox_All;
  QCheckBox* checkBox_Subset;
  QPushButton* pushButton_Apply;

  void setupUi(QWidget* form);
};

// The form of the selection panel: criteria by models, the selection, groups, chains,
// residues, molecules and atoms. Its widgets do nothing yet; the panel is reached only through
// the registered Select service.
class Panel_select : public Panel, public Ui_Panel_select, public Dynamic_singleton<Panel_select> {
  Q_OBJECT

 public:
  Panel_select();
  ~Panel_select() override;
};

}  // namespace QV

#endif
