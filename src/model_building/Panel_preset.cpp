/*
 * Applies one of three preset set-ups to models. The checked tool button picks the preset, and its
 * toggles only enable or grey the matching label. The All models button runs apply_to_model over
 * every model of the project. apply_to_model sets the Ad hoc switch through its menu action, then
 * the force field, then the simulator temperature. run_refusal is checked before any model
 * changes: the button slots show it as an error, and apply_to_model throws it.
 */
#include "Panel_preset.h"

#include "ChemTools/Model_force_field.h"
#include "Failure_report.h"
#include "IO/User.h"
#include "Measures/Temperature_unit.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Project/Project.h"
#include "Qt_interface.h"
#include "Simulations/MD_simulator.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <QAction>
#include <QIcon>
#include <QPushButton>
#include <QToolButton>

namespace QV {

namespace {

// The target temperature of the model's MD simulator.
void set_temperature(Model& model, double kelvin) {
  Model_kit& kit = model.kit();
  // A model with no simulator gets no temperature, but the rest of the preset still applies to it.
  if (!kit.has_simulators()) return;
  Temperature_unit t;
  t.value = kelvin;
  kit.first_simulator().set_temperature(t);
}

// Leaves the "&Ad hoc" action (and the switch behind it) in the given state by triggering it
// from the opposite one, as a click would.
void set_ad_hoc(QAction* action, bool on) {
  if (!action) return;
  // Setting the opposite check first lets the trigger toggle the checkable action to `on` and run
  // whatever its triggered signal starts, which setChecked alone would not. A missing action
  // leaves the switch as it is.
  action->setChecked(!on);
  action->activate(QAction::Trigger);
}

}  // namespace

Panel_preset::Panel_preset() : Panel("Theme", "left") {
  setupUi(this);
  // Hidden while still connected, so users reach models only through All models.
  pushButton_Current_model->hide();
  const Text folder = Program_folders::icon();
  toolButton_Liquid->setIcon(QIcon((folder + "Liquid in periodic box.png").to_QString()));
  toolButton_Implicit->setIcon(QIcon((folder + "DNA with implicit water.png").to_QString()));
  toolButton_Quantum->setIcon(QIcon((folder + "Quantum calculations.png").to_QString()));
  connect(toolButton_Liquid, &QToolButton::toggled, this, &Panel_preset::liquid);
  connect(toolButton_Implicit, &QToolButton::toggled, this, &Panel_preset::implicit);
  connect(toolButton_Quantum, &QToolButton::toggled, this, &Panel_preset::quantum);
  connect(pushButton_Current_model, &QPushButton::pressed, this, &Panel_preset::apply_to_current_model);
  connect(pushButton_All_models, &QPushButton::pressed, this, &Panel_preset::apply_to_all);
  // Only the labels change here: Liquid's is enabled and the other two are greyed. No button's
  // check is set.
  quantum(false);
  implicit(false);
  liquid(true);
}

Panel_preset::~Panel_preset() = default;

void Panel_preset::liquid(bool on) { label_Liquid->setEnabled(on); }
void Panel_preset::implicit(bool on) { label_Implicit->setEnabled(on); }
void Panel_preset::quantum(bool on) { label_Quantum->setEnabled(on); }

void Panel_preset::apply_to_model(Model& model) {
  const Text refusal = run_refusal();
  // The refusal text itself is thrown. The slots below check first so that users see the text as
  // an error instead of a failure report.
  if (!refusal.is_blank()) throw refusal;
  QAction* ad_hoc = Qt_interface::find_action("&Ad hoc");
  // At most one preset is applied: the first checked one, in this order. With none checked, the
  // model is left unchanged.
  if (toolButton_Liquid->isChecked()) {
    set_ad_hoc(ad_hoc, false);
    set_force_field(model.kit(), "AMBER94");
    // Liquid takes the default value of Temperature_unit rather than a number of its own.
    set_temperature(model, Temperature_unit().value);
  } else if (toolButton_Implicit->isChecked()) {
    set_ad_hoc(ad_hoc, false);
    set_force_field(model.kit(), "A94-A1");
    set_temperature(model, 50.0);
  } else if (toolButton_Quantum->isChecked()) {
    set_ad_hoc(ad_hoc, true);
    set_temperature(model, 50.0);
  }
}

void Panel_preset::apply_to_current_model() {
  try {
    const Text refusal = run_refusal();
    if (!refusal.is_blank()) {
      User::instance().error(refusal);
      return;
    }
    apply_to_model(current_model());
  } catch (...) {
    report_failure_to_user("Applying the preset to the current model");
  }
}

// A preset sets the Ad hoc switch, which reaches every model, and a force field: neither may
// change under a run, so nothing of it is applied while any model is held.
Text Panel_preset::run_refusal() {
  // model_in_run() gives the held model or null, and the refusal names what that model's kit
  // reports as running.
  Model* held = Project::instance().model_in_run();
  return held ? held->kit().running() + " is running: the preset can not be applied until it ends." : Text("");
}

void Panel_preset::apply_to_all() {
  try {
    const Text refusal = run_refusal();
    if (!refusal.is_blank()) {
      User::instance().error(refusal);
      return;
    }
    Project& project = Project::instance();
    // apply_to_model checks the refusal again for each model. model_count() is read again on every
    // pass.
    for (int i = 0; i < project.model_count(); ++i) apply_to_model(project.model(i));
  } catch (...) {
    report_failure_to_user("Applying the preset to all models");
  }
}

}  // namespace QV
