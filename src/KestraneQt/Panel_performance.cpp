/*
 * Shows and edits the pair-list periods and skins of the method of the current model's first
 * simulator, along with the use_pair_lists and cut_large_forces_on switches. renew_values first
 * hides the extra controls. It then shows the second and third list and skin boxes plus the switch
 * distance for rRESPA_4, only the switch distance for other Multiple_time_step methods, and loads
 * the boxes with their signals blocked. Each box's slot writes straight into the method that
 * integrator finds anew, and does nothing when there is no simulator or the method is of another
 * kind. The checkbox slots set the two switches.
 */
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
#include <QSignalBlocker>
#include <QSpinBox>

namespace QV {

namespace {

// Loads a box without running its slot: the value came from where the slot would write it.
template <class Box, class Value>
void load(Box* box, Value value) {
  // The blocker releases the box's signals when load returns.
  const QSignalBlocker quiet(box);
  box->setValue(value);
}

}  // namespace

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
  // Fills the form from the current model once all the slots are connected.
  renew_values();
}

Panel_performance::~Panel_performance() = default;

void Panel_performance::renew_current_model(Model&) { renew_values(); }

MD_method* Panel_performance::integrator() {
  Model_kit& kit = current_model().kit();
  // Null when the kit has no simulators; every slot then leaves things unchanged.
  return kit.has_simulators() ? &kit.first_simulator().method() : nullptr;
}

void Panel_performance::renew_values() {
  MD_method* method = integrator();
  // Everything extra is hidden first, so no control of an earlier method stays visible; the first
  // list and skin boxes are always shown.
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
    // The first list period and skin are loaded for every kind of method.
    load(spinBox_list, method->list_period);
    load(doubleSpinBox_Skin, method->skin);
    if (auto* mts = dynamic_cast<Multiple_time_step*>(method)) {
      // The multiple-time-step forces are built from the pair lists: they stay on.
      checkBox_use_atom_pair_lists->setEnabled(false);
      // Forced on and locked, overriding whatever the checkbox held.
      use_pair_lists = true;
      load(doubleSpinBox_Switch, mts->switch_distance);
    } else {
      checkBox_use_atom_pair_lists->setEnabled(true);
      // For other methods the checkbox state is kept as the switch.
      use_pair_lists = checkBox_use_atom_pair_lists->isChecked();
    }
  }
  // Not blocked: the slots store the same values again.
  checkBox_use_atom_pair_lists->setChecked(use_pair_lists);
  checkBox_cut_large_forces->setChecked(cut_large_forces_on);
}

// Any state other than Unchecked, a partial check included, counts as on.
void Panel_performance::use_atom_pair_lists(int state) { use_pair_lists = state != Qt::Unchecked; }

void Panel_performance::set_list_1(int value) {
  if (MD_method* method = integrator()) method->list_period = value;
}

void Panel_performance::set_Skin(double value) {
  if (MD_method* method = integrator()) method->skin = value;
}

void Panel_performance::set_list_2(int value) {
  // dynamic_cast of a null pointer yields null, so having no simulator also leaves this a no-op.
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
  // Only Multiple_time_step methods carry a switch distance; other methods ignore the box.
  if (auto* mts = dynamic_cast<Multiple_time_step*>(integrator())) mts->switch_distance = value;
}

// As with the pair-list switch, a partial check counts as on.
void Panel_performance::cut_large_forces(int state) { cut_large_forces_on = state != Qt::Unchecked; }

}  // namespace QV
