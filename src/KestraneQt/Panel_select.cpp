#include "Panel_select.h"

#include "Form_naming.h"

#include <QCheckBox>
#include <QColumnView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolBox>
#include <QVBoxLayout>

namespace QV {

namespace {

QCheckBox* check(const char* name, const char* text) { return named(new QCheckBox(text), name); }

QHBoxLayout* row(const char* name, std::initializer_list<QWidget*> widgets) {
  QHBoxLayout* layout = named(new QHBoxLayout, name);
  for (QWidget* w : widgets) layout->addWidget(w);
  return layout;
}

// The lower end of a range keeps the spin box's own 0 to 99; the upper end reaches far.
QSpinBox* range_box(const char* name, bool upper) {
  QSpinBox* box = named(new QSpinBox, name);
  if (upper) box->setMaximum(999999);
  return box;
}

// A tool-box page: a widget named as its title, with a vertical layout without margins.
QWidget* page(QToolBox* tool_box, const char* name, QVBoxLayout*& layout, const char* layout_name) {
  QWidget* w = named(new QWidget, name);
  layout = named(new QVBoxLayout(w), layout_name);
  layout->setContentsMargins(0, 0, 0, 0);
  tool_box->addItem(w, name);
  return w;
}

}  // namespace

void Ui_Panel_select::setupUi(QWidget* form) {
  form->setObjectName("Panel_select");
  form->setWindowTitle("Form");
  vboxLayout = named(new QVBoxLayout(form), "vboxLayout");
  label_2 = named(new QLabel("Expand to"), "label_2");
  comboBox_2 = named(new QComboBox, "comboBox_2");
  comboBox_2->addItems({"Saturated", "Branch", "Chain", "Residue", "Molecule"});
  vboxLayout->addLayout(hboxLayout = row("hboxLayout", {label_2, comboBox_2}));

  toolBox = named(new QToolBox, "toolBox");
  toolBox->setFrameShape(QFrame::StyledPanel);
  Models = page(toolBox, "Models", vboxLayout1, "vboxLayout1");
  vboxLayout1->addWidget(listView_2 = named(new QListView, "listView_2"));

  Selection = page(toolBox, "Selection", vboxLayout2, "vboxLayout2");
  vboxLayout2->addWidget(pushButton_Keep = named(new QPushButton("Keep"), "pushButton_Keep"));
  vboxLayout2->addWidget(listView_5 = named(new QListView, "listView_5"));

  Groups = page(toolBox, "Groups", vboxLayout3, "vboxLayout3");
  pushButton_Make_from_selection = named(new QPushButton("Make from selection"), "pushButton_Make_from_selection");
  vboxLayout3->addWidget(pushButton_Make_from_selection);
  vboxLayout3->addWidget(listView_4 = named(new QListView, "listView_4"));

  Chains = page(toolBox, "Chains", vboxLayout4, "vboxLayout4");
  comboBox = named(new QComboBox, "comboBox");
  comboBox->addItems({"Carbohydrate", "Hydrocarbon", "Nucleic acid", "Protein", "All"});
  vboxLayout4->addWidget(comboBox);
  vboxLayout4->addWidget(listView = named(new QListView, "listView"));

  Residues = page(toolBox, "Residues", vboxLayout5, "vboxLayout5");
  label = named(new QLabel("Hydro"), "label");
  checkBox_Hydrophobic = check("checkBox_Hydrophobic", "phobic");
  checkBox_Hydrophilic = check("checkBox_Hydrophilic", "philic");
  vboxLayout5->addLayout(hboxLayout1 = row("hboxLayout1", {label, checkBox_Hydrophobic, checkBox_Hydrophilic}));
  groupBox_Charge = named(new QGroupBox(" Charge"), "groupBox_Charge");
  hboxLayout2 = named(new QHBoxLayout(groupBox_Charge), "hboxLayout2");
  for (QCheckBox* c : {checkBox_No = check("checkBox_No", "No"), checkBox_Plus = check("checkBox_Plus", "+"),
                       checkBox_Minus = check("checkBox_Minus", "-")})
    hboxLayout2->addWidget(c);
  vboxLayout5->addWidget(groupBox_Charge);
  spinBox_from_Residue = range_box("spinBox_from_Residue", false);
  spinBox_to_Residue = range_box("spinBox_to_Residue", true);
  vboxLayout5->addLayout(hboxLayout3 = row("hboxLayout3", {spinBox_from_Residue, spinBox_to_Residue}));
  vboxLayout5->addWidget(listView_3 = named(new QListView, "listView_3"));

  Molecules = page(toolBox, "Molecules", vboxLayout6, "vboxLayout6");
  checkBox_Water = check("checkBox_Water", "Water");
  checkBox_Ions = check("checkBox_Ions", "Ions");
  vboxLayout6->addLayout(hboxLayout4 = row("hboxLayout4", {checkBox_Water, checkBox_Ions}));
  checkBox_Chain = check("checkBox_Chain", "Chain");
  checkBox_One_piece = check("checkBox_One_piece", "One-piece");
  vboxLayout6->addLayout(hboxLayout5 = row("hboxLayout5", {checkBox_Chain, checkBox_One_piece}));
  spinBox_from_Molecule = range_box("spinBox_from_Molecule", false);
  spinBox_to_Molecule = range_box("spinBox_to_Molecule", true);
  vboxLayout6->addLayout(hboxLayout6 = row("hboxLayout6", {spinBox_from_Molecule, spinBox_to_Molecule}));
  vboxLayout6->addWidget(listView_6 = named(new QListView, "listView_6"));

  Atoms = page(toolBox, "Atoms", vboxLayout7, "vboxLayout7");
  vboxLayout7->addWidget(pushButton_Clashed = named(new QPushButton("Select clashed"), "pushButton_Clashed"));
  gridLayout = named(new QGridLayout, "gridLayout");
  gridLayout->addWidget(checkBox_CON = check("checkBox_CON", "C O N"), 0, 0);
  gridLayout->addWidget(checkBox_H = check("checkBox_H", "H"), 0, 1);
  gridLayout->addWidget(checkBox_SP = check("checkBox_SP", "S P"), 1, 0);
  gridLayout->addWidget(checkBox_Others = check("checkBox_Others", "Others"), 1, 1);
  vboxLayout7->addLayout(gridLayout);
  checkBox_Backbone = check("checkBox_Backbone", "Backbone");
  checkBox_Leaf = check("checkBox_Leaf", "Leaf");
  vboxLayout7->addLayout(hboxLayout7 = row("hboxLayout7", {checkBox_Backbone, checkBox_Leaf}));
  spinBox_from_Atom = range_box("spinBox_from_Atom", false);
  spinBox_to_Atom = range_box("spinBox_to_Atom", true);
  vboxLayout7->addLayout(hboxLayout8 = row("hboxLayout8", {spinBox_from_Atom, spinBox_to_Atom}));
  vboxLayout7->addWidget(columnView = named(new QColumnView, "columnView"));
  toolBox->setCurrentWidget(Atoms);
  vboxLayout->addWidget(toolBox);

  pushButton_Default = named(new QPushButton("Default"), "pushButton_Default");
  pushButton_Clear = named(new QPushButton("Clear"), "pushButton_Clear");
  vboxLayout->addLayout(hboxLayout9 = row("hboxLayout9", {pushButton_Default, pushButton_Clear}));
  hboxLayout10 = named(new QHBoxLayout, "hboxLayout10");
  hboxLayout10->addWidget(checkBox_All = check("checkBox_All", "All"));
  hboxLayout10->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  hboxLayout10->addWidget(checkBox_Subset = check("checkBox_Subset", "Subset"));
  vboxLayout->addLayout(hboxLayout10);
  vboxLayout->addWidget(pushButton_Apply = named(new QPushButton("Apply"), "pushButton_Apply"));
}

Panel_select::Panel_select() : Panel("Select", "right") { setupUi(this); }

Panel_select::~Panel_select() = default;

}  // namespace QV
