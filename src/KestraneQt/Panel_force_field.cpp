#include "Panel_force_field.h"

#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Failure_report.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalBlocker>

#include <cmath>

namespace QV {

namespace {

// The force field of the model, or null when its kit holds none (no chemistry started).
Force_field* field_of(Model& model) {
  Model_kit& kit = model.kit();
  return kit.replica().has_force_field() ? &force_field(kit) : nullptr;
}

}  // namespace

Panel_force_field::Panel_force_field() : Panel("FF", "right") {
  setupUi(this);
  comboBox_sigma->hide();
  comboBox_epsilon->hide();
  label_I->hide();
  doubleSpinBox_I->hide();
  using Box = QDoubleSpinBox;
  const auto changed = qOverload<double>(&Box::valueChanged);
  connect(doubleSpinBox_eps, changed, this, &Panel_force_field::set_dielectric_permittivity);
  connect(doubleSpinBox_14_Electrostatic, changed, this, &Panel_force_field::set_14_Electrostatic);
  connect(doubleSpinBox_14_VdW, changed, this, &Panel_force_field::set_14_VdW);
  connect(doubleSpinBox_Rm, changed, this, &Panel_force_field::set_Rm);
  connect(doubleSpinBox_I, changed, this, &Panel_force_field::set_I);
  renew(Model_event::changed);
}

Panel_force_field::~Panel_force_field() = default;

void Panel_force_field::renew_current_model(Model&) { renew(Model_event::changed); }

void Panel_force_field::renew(Model_event::Hint) {
  QDoubleSpinBox* const boxes[] = {doubleSpinBox_eps, doubleSpinBox_14_Electrostatic, doubleSpinBox_14_VdW,
                                   doubleSpinBox_Rm, doubleSpinBox_I};
  // Filling the boxes must not write their values back into the force field.
  QSignalBlocker b0(boxes[0]), b1(boxes[1]), b2(boxes[2]), b3(boxes[3]), b4(boxes[4]);
  const Force_field* f = field_of(current_model());
  Text name, sigma, epsilon;
  if (f) {
    name = f->name;
    sigma = f->sigma_rule;
    epsilon = f->epsilon_rule;
    doubleSpinBox_eps->setValue(f->dielectric);
    doubleSpinBox_14_Electrostatic->setValue(f->scale_14_electrostatic);
    doubleSpinBox_14_VdW->setValue(f->scale_14_van_der_Waals);
    doubleSpinBox_Rm->setValue(f->rough_hydrophobic[0]);
    doubleSpinBox_I->setValue(f->I_values[0]);
  }
  for (QDoubleSpinBox* box : boxes) box->setEnabled(f != nullptr);
  label_Name->setText((Text("<span style=\" font-size:13pt; font-style:italic;\">") + name + "</span>").to_QString());
  label_sigma->setText((Text("Sigma   is ") + sigma).to_QString());
  label_epsilon->setText((Text("Epsilon is ") + epsilon).to_QString());
}

Force_field* Panel_force_field::edited_field(const char* doing) {
  try {
    Model& model = current_model();
    Force_field* f = field_of(model);
    if (!f) throw Text("The current model has no force field.");
    // A run evaluates with the settings it started with; the box shows them again.
    model.kit().refuse_change_while_running("its force field");
    return f;
  } catch (...) {
    report_failure_to_user(doing);
  }
  try {
    renew(Model_event::changed);
  } catch (...) {
    report_failure_to_user("Showing the force field's settings again.");
  }
  return nullptr;
}

// The force-field term of the model's interactions evaluates with the model's own force field, so
// the permittivity is written there like the other settings.
// The box takes nothing below 1; a value set past it (a script, say) is refused all the same, since
// below the vacuum's 1 the Coulomb terms mean nothing and at 0 they are no numbers.
void Panel_force_field::set_dielectric_permittivity(double value) {
  if (!(value >= 1) || !std::isfinite(value)) {
    User::instance().error(Text("A dielectric permittivity of ") + Text(value) +
                           " makes no physical sense: it is at least 1, the vacuum's.");
    renew(Model_event::changed);
    return;
  }
  if (Force_field* f = edited_field("Can not set the dielectric permittivity.")) f->dielectric = value;
}

void Panel_force_field::set_14_Electrostatic(double value) {
  if (Force_field* f = edited_field("Can not set the 1-4 electrostatic scale.")) f->scale_14_electrostatic = value;
}

void Panel_force_field::set_14_VdW(double value) {
  if (Force_field* f = edited_field("Can not set the 1-4 Van der Waals scale.")) f->scale_14_van_der_Waals = value;
}

void Panel_force_field::set_Rm(double value) {
  if (Force_field* f = edited_field("Can not set Rm.")) f->rough_hydrophobic[0] = value;
}

void Panel_force_field::set_I(double value) {
  if (Force_field* f = edited_field("Can not set I.")) f->I_values[0] = value;
}

}  // namespace QV
