#include "Panel_performance.h"

#include "Energy/List_interactions.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Simulations/MD_method.h"
#include "Simulations/MD_simulator.h"
#include "Simulations/Model_as_md_subject.h"
#include "Simulations/Multiple_time_step.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace QV {

namespace {

template <class T>
T* named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QLabel* label(const char* name, const char* text) { return named(new QLabel(QString::fromUtf8(text)), name); }

QSpinBox* list_box(const char* name) {
  QSpinBox* box = named(new QSpinBox, name);
  box->setRange(0, 9999);
  return box;
}

QDoubleSpinBox* skin_box(const char* name) {
  QDoubleSpinBox* box = named(new QDoubleSpinBox, name);
  box->setDecimals(1);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  return box;
}

void add_spacer(QVBoxLayout* layout) {
  layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Loads a box without running its slot: the value came from where the slot would write it.
template <class Box, class Value>
void load(Box* box, Value value) {
  const QSignalBlocker quiet(box);
  box->setValue(value);
}

}  // namespace

void Ui_Panel_performance::setupUi(QWidget* form) {
  form->setObjectName("Panel_performance");
  verticalLayout_3 = named(new QVBoxLayout(form), "verticalLayout_3");
  add_spacer(verticalLayout_3);

  frame = named(new QFrame(form), "frame");
  verticalLayout_2 = named(new QVBoxLayout(frame), "verticalLayout_2");
  checkBox_use_atom_pair_lists = named(new QCheckBox("Use atom pair lists"), "checkBox_use_atom_pair_lists");
  verticalLayout_2->addWidget(checkBox_use_atom_pair_lists);

  groupBox_update_period = named(new QGroupBox("Update period"), "groupBox_update_period");
  gridLayout = named(new QGridLayout(groupBox_update_period), "gridLayout");
  label_4 = label("label_4", "List");
  label_skin = label("label_skin", "Skin, \u00c5");
  gridLayout->addWidget(label_4, 0, 1);
  gridLayout->addWidget(label_skin, 0, 2);
  // The rows run from list 3 at the top to list 1 at the bottom.
  label_3 = label("label_3", "3");
  spinBox_list_3 = list_box("spinBox_list_3");
  doubleSpinBox_Skin_3 = skin_box("doubleSpinBox_Skin_3");
  label_2 = label("label_2", "2");
  spinBox_list_2 = list_box("spinBox_list_2");
  doubleSpinBox_Skin_2 = skin_box("doubleSpinBox_Skin_2");
  label_1 = label("label_1", "1");
  spinBox_list = list_box("spinBox_list");
  doubleSpinBox_Skin = skin_box("doubleSpinBox_Skin");
  QWidget* rows[3][3] = {{label_3, spinBox_list_3, doubleSpinBox_Skin_3},
                         {label_2, spinBox_list_2, doubleSpinBox_Skin_2},
                         {label_1, spinBox_list, doubleSpinBox_Skin}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) gridLayout->addWidget(rows[r][c], r + 1, c);
  verticalLayout_2->addWidget(groupBox_update_period);

  horizontalLayout = named(new QHBoxLayout, "horizontalLayout");
  label_Switch = label("label_Switch", "Switch");
  doubleSpinBox_Switch = named(new QDoubleSpinBox, "doubleSpinBox_Switch");
  horizontalLayout->addWidget(label_Switch);
  horizontalLayout->addWidget(doubleSpinBox_Switch);
  verticalLayout_2->addLayout(horizontalLayout);
  verticalLayout_3->addWidget(frame);
  add_spacer(verticalLayout_3);

  frame_2 = named(new QFrame(form), "frame_2");
  verticalLayout = named(new QVBoxLayout(frame_2), "verticalLayout");
  checkBox_cut_large_forces = named(new QCheckBox("Cut large forces"), "checkBox_cut_large_forces");
  verticalLayout->addWidget(checkBox_cut_large_forces);
  verticalLayout_3->addWidget(frame_2);
  add_spacer(verticalLayout_3);
}

Panel_performance::Panel_performance() : Panel("Performance", "right") {
  setupUi(this);
  // The form starts from the switches, so that building it changes neither.
  checkBox_use_atom_pair_lists->setChecked(use_pair_lists);
  checkBox_cut_large_forces->setChecked(cut_large_forces_on);
  connect(checkBox_use_atom_pair_lists, &QCheckBox::stateChanged, this, &Panel_performance::use_atom_pair_lists);
  connect(spinBox_list, qOverload<int>(&QSpinBox::valueChanged), this, &Panel_performance::set_list_1);
  connect(spinBox_list_2, qOverload<int>(&QSpinBox::valueChanged), this, &Panel_performance::set_list_2);
  connect(spinBox_list_3, qOverload<int>(&QSpinBox::valueChanged), this, &Panel_performance::set_list_3);
  connect(doubleSpinBox_Skin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &Panel_performance::set_Skin);
  connect(doubleSpinBox_Skin_2, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          &Panel_performance::set_Skin_2);
  connect(doubleSpinBox_Skin_3, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          &Panel_performance::set_Skin_3);
  connect(doubleSpinBox_Switch, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          &Panel_performance::set_Switch);
  connect(checkBox_cut_large_forces, &QCheckBox::stateChanged, this, &Panel_performance::cut_large_forces);
  renew_values();
}

Panel_performance::~Panel_performance() = default;

void Panel_performance::renew_current_model(Model&) { renew_values(); }

MD_method* Panel_performance::integrator() {
  Model_kit& kit = current_model().kit();
  return kit.has_simulators() ? &kit.first_simulator().method() : nullptr;
}

void Panel_performance::renew_values() {
  MD_method* method = integrator();
  for (QWidget* w : std::initializer_list<QWidget*>{label_1, label_2, label_3, spinBox_list_2, doubleSpinBox_Skin_2,
                                                    spinBox_list_3, doubleSpinBox_Skin_3, doubleSpinBox_Switch,
                                                    label_Switch})
    w->hide();
  spinBox_list->show();
  doubleSpinBox_Skin->show();
  if (method) {
    if (auto* respa = dynamic_cast<rRESPA_4*>(method)) {
      for (QWidget* w : std::initializer_list<QWidget*>{label_1, label_2, label_3, spinBox_list_2,
                                                        doubleSpinBox_Skin_2, spinBox_list_3, doubleSpinBox_Skin_3,
                                                        doubleSpinBox_Switch, label_Switch})
        w->show();
      load(spinBox_list_3, respa->list_period_3);
      load(spinBox_list_2, respa->list_period_2);
      load(doubleSpinBox_Skin_3, respa->skin_3);
      load(doubleSpinBox_Skin_2, respa->skin_2);
    } else if (dynamic_cast<Multiple_time_step*>(method)) {
      doubleSpinBox_Switch->show();
      label_Switch->show();
    }
    load(spinBox_list, method->list_period);
    load(doubleSpinBox_Skin, method->skin);
    if (auto* mts = dynamic_cast<Multiple_time_step*>(method)) {
      // The multiple-time-step forces are built from the pair lists: they stay on.
      checkBox_use_atom_pair_lists->setEnabled(false);
      use_pair_lists = true;
      load(doubleSpinBox_Switch, mts->switch_distance);
    } else {
      checkBox_use_atom_pair_lists->setEnabled(true);
      use_pair_lists = checkBox_use_atom_pair_lists->isChecked();
    }
  }
  // Not blocked: the slots store the same values again.
  checkBox_use_atom_pair_lists->setChecked(use_pair_lists);
  checkBox_cut_large_forces->setChecked(cut_large_forces_on);
}

void Panel_performance::use_atom_pair_lists(int state) { use_pair_lists = state != Qt::Unchecked; }

void Panel_performance::set_list_1(int value) {
  if (MD_method* method = integrator()) method->list_period = value;
}

void Panel_performance::set_Skin(double value) {
  if (MD_method* method = integrator()) method->skin = value;
}

void Panel_performance::set_list_2(int value) {
  if (auto* respa = dynamic_cast<rRESPA_4*>(integrator())) respa->list_period_2 = value;
}

void Panel_performance::set_list_3(int value) {
  if (auto* respa = dynamic_cast<rRESPA_4*>(integrator())) respa->list_period_3 = value;
}

void Panel_performance::set_Skin_2(double value) {
  if (auto* respa = dynamic_cast<rRESPA_4*>(integrator())) respa->skin_2 = value;
}

void Panel_performance::set_Skin_3(double value) {
  if (auto* respa = dynamic_cast<rRESPA_4*>(integrator())) respa->skin_3 = value;
}

void Panel_performance::set_Switch(double value) {
  if (auto* mts = dynamic_cast<Multiple_time_step*>(integrator())) mts->switch_distance = value;
}

void Panel_performance::cut_large_forces(int state) { cut_large_forces_on = state != Qt::Unchecked; }

}  // namespace QV
