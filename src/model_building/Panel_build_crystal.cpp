/*
 * Edits the crystal builder of the project's current model through six lattice parameters, nine
 * vector components and three copy counts. The accept_* slots read the fields into the builder at
 * full precision. take_cell then couples the periodic box, and update_panel rewrites every field
 * from the builder with signals blocked, so the rewrite does not feed back into the accept slots.
 * fits only tests a cell against a crystal system. constrain forces the system's values and
 * enables the free fields. When a value is refused, the validators' fixup puts the builder's
 * present value back into the field.
 */
#include "Panel_build_crystal.h"

#include "Atom/Atom.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Guarded_call.h"
#include "Geometry/Vector_3D_impl.h"
#include "IO/User.h"
#include "Model/Boundary_conditions.h"
#include "Model/Crystal_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/No_model.h"
#include "Model/Selection.h"
#include "Project/Project.h"
#include "Util/Numeric_tolerances.h"
#include "Util/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFileInfo>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace QV {

namespace {

const char* const angle_message = "Alpha, beta and gamma should be less than sum of two others and greater then 0.";

// This six-significant-digit form is how every field is written, and field_value compares against
// it to spot an untouched field: 5.43071234 shows as 5.43071.
QString shown(double value) { return QString::number(value, 'g', 6); }

// Whether the three angles (degrees) span a cell: each strictly between 0 and 180, each at most
// the sum of the other two, and the cell's third edge keeps a height above the ab plane.
bool angles_admit_cell(double alpha, double beta, double gamma) {
  // The negated test also rejects NaN, because every comparison with NaN is false.
  for (double angle : {alpha, beta, gamma})
    if (!(std::fabs(angle) >= sqrt_machine_epsilon && angle > 0 && angle < 180)) return false;
  // Each angle must be at most the sum of the other two.
  if (!(alpha + beta >= gamma && beta + gamma >= alpha && alpha + gamma >= beta)) return false;
  // With a on x and b in the xy plane, cy is the y part of a unit c. What is left, 1 − cb² − cy²,
  // is its squared z part, so it must stay positive. Three 120° angles pass the tests above, but
  // they give cy = −0.866, leaving 1 − 0.25 − 0.75 = 0, so they are refused.
  const double to_rad = 3.141592653589793 / 180;
  const double ca = std::cos(alpha * to_rad), cb = std::cos(beta * to_rad), cg = std::cos(gamma * to_rad);
  const double sg = std::sin(gamma * to_rad);
  // This check guards the division by sg on the next line.
  if (!(std::fabs(sg) > sqrt_machine_epsilon)) return false;
  const double cy = (ca - cb * cg) / sg;
  return 1 - cb * cb - cy * cy > sqrt_machine_epsilon;
}

// The scale has a floor of 1, so values near zero are compared absolutely. It decides whether an
// edit changed the cell at all.
bool same(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(a) + std::fabs(b)); }

// Equal as the digits of a cell read from a file or computed back from its vectors are: to a
// millionth of the value.
bool alike(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a) + std::fabs(b)); }

// The systems are ordered from most to least constrained. show_system takes the first that fits,
// so a cube is shown as Cubic even though it also fits every later entry.
const char* const systems[] = {"Cubic", "Tetragonal", "Rhombohedral", "Orthorhombic", "Monoclinic", "Triclinic"};

// Whether the six parameters (a, b, c, alpha, beta, gamma) meet the system's constraints.
bool fits(const QString& system, const double p[6]) {
  // Rhombohedral ties the lengths but leaves the angles free. Triclinic, and any name not listed,
  // always fits.
  const bool right = alike(p[3], 90) && alike(p[4], 90) && alike(p[5], 90);
  if (system == "Cubic") return alike(p[1], p[0]) && alike(p[2], p[0]) && right;
  if (system == "Tetragonal") return alike(p[1], p[0]) && right;
  if (system == "Rhombohedral") return alike(p[1], p[0]) && alike(p[2], p[0]);
  if (system == "Orthorhombic") return right;
  if (system == "Monoclinic") return alike(p[4], 90) && alike(p[5], 90);
  return true;
}

// A range validator whose field, when left or confirmed with a value out of range, goes back to
// the value in use and says why in the status line: a refused value never waits in its field to
// be taken by the next accepted edit of another field.
template <class Validator>
class Refusing : public Validator {
 public:
  // The refused text goes to `refused`, which answers the text of the value in use.
  template <class... Range>
  Refusing(QObject* parent, std::function<QString(const QString&)> refused, Range... range)
      : Validator(range..., parent), refused_(std::move(refused)) {}
  // QLineEdit calls fixup when editing ends on text that is not acceptable. The field then shows
  // whatever refused_ returns.
  void fixup(QString& input) const override { input = refused_(input); }

 private:
  std::function<QString(const QString&)> refused_;
};

// A field without a validator counts as acceptable. validate takes its text and position by
// non-const reference, so copies are passed.
bool acceptable(const QLineEdit* field) {
  QString text = field->text();
  int position = 0;
  return field->validator() == nullptr || field->validator()->validate(text, position) == QValidator::Acceptable;
}

}  // namespace

Panel_build_crystal::Panel_build_crystal() : Panel("Crystal", "right") {
  setupUi(this);
  // "Full control" and "Close Packed" show these.
  pushButton_From_Fractional_to_Cartesian->hide();
  groupBox_Lattice_vectors->hide();
  frame_FCC->hide();

  checkBox_Show_border->hide();
  comboBox_border_style->hide();
  checkBox_FCC->hide();
  // These arrays fix the index order the rest of the panel relies on. The parameters are a, b, c,
  // alpha, beta, gamma. The vectors run row by row, so component k of vector i sits at 3*i+k.
  QLineEdit* parameters[6] = {lineEdit_mod_a, lineEdit_mod_b, lineEdit_mod_c, lineEdit_alpha, lineEdit_beta, lineEdit_gamma};
  QLineEdit* vectors[9] = {lineEdit_ax, lineEdit_ay, lineEdit_az, lineEdit_bx, lineEdit_by,
                           lineEdit_bz, lineEdit_cx, lineEdit_cy, lineEdit_cz};
  std::copy(parameters, parameters + 6, parameters_);
  std::copy(vectors, vectors + 9, vectors_);

  connect(pushButton_From_Fractional_to_Cartesian, &QPushButton::clicked, this,
          &Panel_build_crystal::from_fractional_to_cartesian);
  connect(comboBox_Crystal_system, &QComboBox::currentTextChanged, this, &Panel_build_crystal::choose_system);
  connect(comboBox_Type, &QComboBox::currentTextChanged, this, &Panel_build_crystal::set_FCC_Type);
  connect(checkBox_Use_PBC, &QCheckBox::stateChanged, this, &Panel_build_crystal::set_use_PBC);
  // Parameters are taken when editing ends. Vectors are taken on every keystroke, so
  // accept_lattice_vectors must tolerate half-typed text and must not overwrite the field being
  // typed in.
  for (QLineEdit* edit : parameters_)
    connect(edit, &QLineEdit::editingFinished, this, QOverload<>::of(&Panel_build_crystal::accept_lattice_paramiters));
  for (QLineEdit* edit : vectors_)
    connect(edit, &QLineEdit::textChanged, this, &Panel_build_crystal::accept_lattice_vectors);
  for (QLineEdit* edit : {lineEdit_c_copies, lineEdit_a_copies, lineEdit_b_copies})
    connect(edit, &QLineEdit::editingFinished, this, &Panel_build_crystal::accept_number_of_copies);
  connect(pushButton_Apply, &QPushButton::clicked, this, &Panel_build_crystal::apply);
  connect(pushButton_Select, &QPushButton::clicked, this, &Panel_build_crystal::select);
  connect(checkBox_same_abc, &QCheckBox::stateChanged, this, &Panel_build_crystal::update_panel);
  connect(checkBox_FCC, &QCheckBox::stateChanged, this, &Panel_build_crystal::set_close_packed);
  connect(checkBox_Elaborated, &QCheckBox::stateChanged, this, &Panel_build_crystal::set_full_control);

  const char* const parameter_names[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
  for (int i = 0; i < 6; ++i) {
    const bool length = i < 3;
    const QString why = length ? tr("lengths lie between 0 and 1000 \u00c5.") : tr("angles lie between -180 and 180 degrees.");
    // The lambda reads the builder at the moment of refusal, so the field goes back to the value
    // the cell holds then.
    auto refused = [this, i, why, name = QString(parameter_names[i])](const QString& typed) {
      User::instance().status(Text(tr("%1 = %2 is refused: %3").arg(name, typed.trimmed(), why)));
      Crystal_builder& builder = crystal_builder();
      const double present[6] = {builder.length_a(), builder.length_b(), builder.length_c(),
                                 builder.alpha(),    builder.beta(),     builder.gamma()};
      return shown(present[i]);
    };
    // The validator's range is looser than a valid cell. A length of 0 passes here but later
    // becomes 10, and angles the validator lets through can still fail angles_admit_cell.
    if (length) parameters_[i]->setValidator(new Refusing<QDoubleValidator>(this, refused, 0.0, 1000.0, 15));
    else parameters_[i]->setValidator(new Refusing<QDoubleValidator>(this, refused, -180.0, 180.0, 15));
  }
  for (QLineEdit* edit : vectors_) {
    // Vector fields get a plain validator with no fixup: text that is not a number stays in the
    // field, and the vector slot waits.
    edit->setValidator(new QDoubleValidator(this));
    // Room for a signed component as the panel shows it (6 significant digits).
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance("-0.866025") + 2 * edit->fontMetrics().averageCharWidth() +
                          edit->textMargins().left() + edit->textMargins().right() + 8);
  }
  QLineEdit* const copies[3] = {lineEdit_a_copies, lineEdit_b_copies, lineEdit_c_copies};
  for (int i = 0; i < 3; ++i) {
    // "abc"[i] picks the letter a, b or c for the status message.
    auto refused = [this, i, name = QString("abc"[i])](const QString& typed) {
      User::instance().status(
          Text(tr("%1 copies = %2 is refused: copies number from 1 to 100.").arg(name, typed.trimmed())));
      Crystal_builder& builder = crystal_builder();
      const int present[3] = {builder.copies_a(), builder.copies_b(), builder.copies_c()};
      return QString::number(present[i]);
    };
    copies[i]->setValidator(new Refusing<QIntValidator>(this, refused, 1, 100));
  }
  // The fields are filled from the current model's builder before the panel is first shown.
  update_panel();
}

Panel_build_crystal::~Panel_build_crystal() = default;

// Each call asks the project afresh, so the panel never keeps a builder across a switch of the
// current model.
Crystal_builder& Panel_build_crystal::crystal_builder() {
  return Project::instance().current_model().kit().crystal_builder();
}

void Panel_build_crystal::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  guarded("Showing the crystal panel", [&] {
    Project& project = Project::instance();
    // With no models loaded, No_model is passed in, and renew_current_model disables the whole
    // panel.
    renew_current_model(project.model_count() > 0 ? project.current_model() : No_model::instance());
  });
}

void Panel_build_crystal::renew_current_model(Model& model) {
  guarded("Following the current model", [&] {
    const bool none = &model == &No_model::instance();
    setEnabled(!none);
    if (none) return;
    // For a newly current model, show_system(false) chooses the system afresh instead of keeping
    // the one the previous model left in the combo box.
    show_system(false);
    update_panel();
  });
}

void Panel_build_crystal::renew(Model_event::Hint hint) {
  // While accept_number_of_copies runs, busy_ makes ordinary changes skip the refresh, because
  // that slot refreshes once at its end. Moves always refresh.
  if ((hint == Model_event::changed && !busy_) || hint == Model_event::moved) update_panel();
}

void Panel_build_crystal::renew() { renew(Model_event::changed); }

void Panel_build_crystal::set_field(QLineEdit* field, double value) {
  // The field being typed into keeps its raw text. Without this, the refresh after typing "1."
  // would replace it with "1".
  if (field == editing_) return;
  // Values near zero show as "0" rather than trigonometry residue such as 6.12323e-17 for cos 90°.
  field->setText(std::fabs(value) > sqrt_machine_epsilon ? shown(value) : QString("0"));
}

bool Panel_build_crystal::field_value(QLineEdit* field, double present, double& value) const {
  const QString text = field->text().trimmed();
  // A field that still shows the present value, rounded as the panel shows it, means it.
  if (text == shown(present) || (text == "0" && std::fabs(present) <= sqrt_machine_epsilon)) {
    value = present;
    return true;
  }
  bool ok = false;
  // The C locale always reads '.' as the decimal point, whatever the user's locale. isfinite
  // rejects inf and nan.
  value = QLocale::c().toDouble(text, &ok);
  return ok && std::isfinite(value);
}

void Panel_build_crystal::show_cell() {
  Crystal_builder& builder = crystal_builder();
  const double parameters[6] = {builder.length_a(), builder.length_b(), builder.length_c(),
                                builder.alpha(),    builder.beta(),     builder.gamma()};
  for (int i = 0; i < 6; ++i) set_field(parameters_[i], parameters[i]);
  const Vector_3D* vectors[3] = {&builder.vector_a(), &builder.vector_b(), &builder.vector_c()};
  for (int i = 0; i < 3; ++i) {
    set_field(vectors_[3 * i], vectors[i]->x());
    set_field(vectors_[3 * i + 1], vectors[i]->y());
    set_field(vectors_[3 * i + 2], vectors[i]->z());
  }
  lineEdit_a_copies->setText(QString::number(builder.copies_a()));
  lineEdit_b_copies->setText(QString::number(builder.copies_b()));
  lineEdit_c_copies->setText(QString::number(builder.copies_c()));
}

void Panel_build_crystal::constrain(double p[6]) {
  const QString system = comboBox_Crystal_system->currentText();
  // Only a is always editable. Each system then copies a into its tied lengths, sets its fixed
  // angles to 90 and enables the rest. Monoclinic frees alpha and fixes beta and gamma, which
  // matches the test in fits.
  bool enabled[6] = {true, false, false, false, false, false};
  if (system == "Cubic") {
    p[1] = p[2] = p[0];
    p[3] = p[4] = p[5] = 90;
  } else if (system == "Tetragonal") {
    p[1] = p[0];
    p[3] = p[4] = p[5] = 90;
    enabled[2] = true;
  } else if (system == "Rhombohedral") {
    p[1] = p[2] = p[0];
    enabled[3] = enabled[4] = enabled[5] = true;
  } else if (system == "Orthorhombic") {
    p[3] = p[4] = p[5] = 90;
    enabled[1] = enabled[2] = true;
  } else if (system == "Monoclinic") {
    p[4] = p[5] = 90;
    enabled[1] = enabled[2] = enabled[3] = true;
  } else {
    for (bool& e : enabled) e = true;
  }
  for (int i = 0; i < 6; ++i) parameters_[i]->setEnabled(enabled[i]);
}

void Panel_build_crystal::constrain_cell() {
  Crystal_builder& builder = crystal_builder();
  double p[6] = {builder.length_a(), builder.length_b(), builder.length_c(),
                 builder.alpha(),    builder.beta(),     builder.gamma()};
  // The fit is tested before constrain overwrites p. A cell that already fits is not rewritten, so
  // its full-precision values survive, but constrain still sets the fields' enabled states.
  const bool fitting = fits(comboBox_Crystal_system->currentText(), p);
  constrain(p);
  if (fitting) return;
  // A rhombohedral cell keeps the user's angles. If they cannot form a cell, all three become 90.
  if (!angles_admit_cell(p[3], p[4], p[5])) p[3] = p[4] = p[5] = 90;
  builder.set_lattice_parameters(p[0], p[1], p[2], p[3], p[4], p[5]);
  take_cell();
}

void Panel_build_crystal::show_system(bool keep_fitting) {
  Crystal_builder& builder = crystal_builder();
  const double p[6] = {builder.length_a(), builder.length_b(), builder.length_c(),
                       builder.alpha(),    builder.beta(),     builder.gamma()};
  // When keep_fitting is set and the system shown still fits, it stays. This lets the user pick
  // Triclinic for a cubic cell without the panel switching back to Cubic.
  if (!(keep_fitting && fits(comboBox_Crystal_system->currentText(), p)))
    for (const char* system : systems)
      if (fits(system, p)) {
        // The blocker stops choose_system from running, which would write the system's constraints
        // into the cell.
        const QSignalBlocker quiet(comboBox_Crystal_system);
        comboBox_Crystal_system->setCurrentText(system);
        break;
      }
  // constrain writes into its argument, so it gets a copy, and only its effect on the fields'
  // enabled states is wanted.
  double shown_p[6] = {p[0], p[1], p[2], p[3], p[4], p[5]};
  constrain(shown_p);  // only the fields' enabled states
}

void Panel_build_crystal::choose_system() {
  // update_panel runs outside guarded, so the panel refreshes even when applying the constraints
  // fails.
  guarded("Choosing the crystal system", [this] { constrain_cell(); });
  update_panel();
}

void Panel_build_crystal::fill_model_lists() {
  Project& project = Project::instance();
  // The base name ends at the first dot, so "quartz.cif" lists as "quartz".
  auto base_name = [](Model& model) { return QFileInfo(model.kit().file_name.to_QString()).fileName().section('.', 0, 0); };
  // Both lists are rebuilt only when the count differs or a model's base name is missing. An
  // unchanged project keeps the user's choices.
  bool same_list = comboBox_Octahedral_from->count() == project.model_count();
  for (int i = 0; i < project.model_count() && same_list; ++i)
    same_list = comboBox_Octahedral_from->findText(base_name(project.model(i))) >= 0;
  if (same_list) return;
  for (QComboBox* box : {comboBox_Octahedral_from, comboBox_Tetrahedral_from}) {
    const QSignalBlocker quiet(box);
    box->clear();
    for (int i = 0; i < project.model_count(); ++i) box->addItem(base_name(project.model(i)));
    if (project.model_count() > 0) box->setCurrentText(base_name(project.current_model()));
  }
}

void Panel_build_crystal::update_panel() {
  // Widgets whose signals are not blocked below, such as comboBox_Type, can lead back into this
  // method. The static flag makes such nested calls return at once.
  static bool updating = false;
  if (updating) return;
  updating = true;
  guarded("Showing the crystal cell", [&] {
    // The blockers live until the lambda ends, which covers every setText and setChecked below.
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (QLineEdit* edit : parameters_) quiet.emplace_back(new QSignalBlocker(edit));
    for (QLineEdit* edit : vectors_) quiet.emplace_back(new QSignalBlocker(edit));
    for (QWidget* w : std::initializer_list<QWidget*>{lineEdit_a_copies, lineEdit_b_copies, lineEdit_c_copies,
                                                      checkBox_Use_PBC, checkBox_Show_border})
      quiet.emplace_back(new QSignalBlocker(w));
    Crystal_builder& builder = crystal_builder();
    checkBox_Use_PBC->setChecked(builder.uses_PBC());
    checkBox_Show_border->setChecked(builder.show_border());
    const bool full = checkBox_Elaborated->isChecked();
    pushButton_From_Fractional_to_Cartesian->setVisible(full);
    groupBox_Lattice_vectors->setVisible(full);
    frame_FCC->setVisible(checkBox_FCC->isChecked());
    show_system(true);
    show_cell();
    const bool same_counts = checkBox_same_abc->isChecked();
    // Only the shown b and c texts follow a here; the builder's counts change in
    // accept_number_of_copies.
    if (same_counts) {
      lineEdit_b_copies->setText(lineEdit_a_copies->text());
      lineEdit_c_copies->setText(lineEdit_a_copies->text());
    }
    lineEdit_b_copies->setEnabled(!same_counts);
    lineEdit_c_copies->setEnabled(!same_counts);
    const QString octahedral = comboBox_Octahedral_holes->currentText();
    const QString tetrahedral = comboBox_Tetrahedral_holes->currentText();
    // "?" stands for a hole combination with no row in set_FCC_Type's table, such as Filled with
    // 1/2 Filled.
    QString type = "?";
    if (octahedral == "Empty" && tetrahedral == "Empty") type = "Face-centered cubic";
    else if (octahedral == "Filled" && tetrahedral == "Empty") type = "NaCl";
    else if (octahedral == "Empty" && tetrahedral == "Filled") type = "CaF2";
    else if (octahedral == "Empty" && tetrahedral == "1/2 Filled") type = "ZnS";
    else if (octahedral == "Empty" && tetrahedral == "1/4 Filled") type = "Cu2O";
    else if (octahedral == "Filled" && tetrahedral == "Filled") type = "BiF3";
    comboBox_Type->setCurrentText(type);
    fill_model_lists();
  });
  updating = false;
}

void Panel_build_crystal::from_fractional_to_cartesian() {
  guarded("Converting fractional coordinates", [] { crystal_builder().fractional_to_cartesian(); });
}

// This table is the reverse of the mapping in update_panel. An unlisted type such as "?" leaves
// the hole combo boxes as they are.
void Panel_build_crystal::set_FCC_Type(const QString& type) {
  const struct {
    const char *type, *octahedral, *tetrahedral;
  } holes[] = {{"Face-centered cubic", "Empty", "Empty"}, {"NaCl", "Filled", "Empty"},
               {"CaF2", "Empty", "Filled"},               {"ZnS", "Empty", "1/2 Filled"},
               {"Cu2O", "Empty", "1/4 Filled"},           {"BiF3", "Filled", "Filled"}};
  for (const auto& h : holes)
    if (type == h.type) {
      comboBox_Octahedral_holes->setCurrentText(h.octahedral);
      comboBox_Tetrahedral_holes->setCurrentText(h.tetrahedral);
      return;
    }
}

void Panel_build_crystal::set_use_PBC(int state) {
  // Both a partial and a full check state turn periodic boundaries on.
  guarded("Coupling the periodic box", [&] { crystal_builder().set_use_PBC(state != 0); });
  update_panel();
}

// The empty mode means the refresh at the end of the overload still runs.
void Panel_build_crystal::accept_lattice_paramiters() { accept_lattice_paramiters(QString()); }

void Panel_build_crystal::accept_lattice_paramiters(const QString& mode) {
  guarded("Setting the lattice parameters", [&] {
    Crystal_builder& builder = crystal_builder();
    const double present[6] = {builder.length_a(), builder.length_b(), builder.length_c(),
                               builder.alpha(),    builder.beta(),     builder.gamma()};
    double p[6];
    // A field holding a refused value (one not yet left) stands for the value in use.
    for (int i = 0; i < 6; ++i)
      if (!acceptable(parameters_[i]) || !field_value(parameters_[i], present[i], p[i])) p[i] = present[i];
    // Lengths near zero become 10; a field set to 0 for a yields a = 10.
    for (int i = 0; i < 3; ++i)
      if (std::fabs(p[i]) < sqrt_machine_epsilon) p[i] = 10;
    // Constraints are applied after reading the fields, so tied lengths follow the a just typed.
    constrain(p);
    if (!angles_admit_cell(p[3], p[4], p[5])) {
      User::instance().error(angle_message);
      p[3] = p[4] = p[5] = 90;
    }
    bool changed = false;
    // Leaving a field unchanged writes nothing, but the refresh below still runs.
    for (int i = 0; i < 6; ++i) changed = changed || !same(p[i], present[i]);
    if (!changed) return;
    builder.set_lattice_parameters(p[0], p[1], p[2], p[3], p[4], p[5]);
    take_cell();
  });
  if (mode != "silent") update_panel();
}

void Panel_build_crystal::accept_lattice_vectors(const QString& text) {
  // The sender is read before guarded, because sender() only has meaning in the slot's own frame.
  auto* typed = qobject_cast<QLineEdit*>(sender());
  guarded("Setting the lattice vectors", [&] {
    Crystal_builder& builder = crystal_builder();
    const Vector_3D* present[3] = {&builder.vector_a(), &builder.vector_b(), &builder.vector_c()};
    double v[9];
    for (int i = 0; i < 3; ++i) {
      const double now[3] = {present[i]->x(), present[i]->y(), present[i]->z()};
      for (int k = 0; k < 3; ++k)
        if (!field_value(vectors_[3 * i + k], now[k], v[3 * i + k])) return;  // half-typed: wait for more
    }
    // A zero diagonal component (ax, by or cz) is treated as not yet typed, and the cell is left
    // unchanged.
    if (std::fabs(v[0]) < sqrt_machine_epsilon || std::fabs(v[4]) < sqrt_machine_epsilon ||
        std::fabs(v[8]) < sqrt_machine_epsilon)
      return;
    builder.set_lattice_vectors(Vector_3D_impl(v[0], v[1], v[2]), Vector_3D_impl(v[3], v[4], v[5]),
                                Vector_3D_impl(v[6], v[7], v[8]));
    take_cell();
    // constrain_cell may rewrite the vectors so they fit the chosen system. The "silent" mode
    // skips that and the refresh.
    if (text != "silent") constrain_cell();
  });
  if (text == "silent") return;
  // The field under the user's cursor keeps what is typed into it.
  editing_ = typed;
  update_panel();
  editing_ = nullptr;
}

void Panel_build_crystal::accept_number_of_copies() {
  // busy_ stays set until after the refresh, so model events raised by set_copies or select do not
  // trigger their own refresh.
  busy_ = true;
  guarded("Setting the cell copies", [&] {
    Crystal_builder& builder = crystal_builder();
    // An empty or unreadable field keeps its present count: no count below 1 reaches the builder.
    auto count = [](QLineEdit* edit, int present) {
      bool ok = false;
      const int n = QLocale::c().toInt(edit->text().trimmed(), &ok);
      // A count outside 1 to 100 also keeps the present count.
      return ok && n >= 1 && n <= 100 ? n : present;
    };
    int na = count(lineEdit_a_copies, builder.copies_a());
    int nb = count(lineEdit_b_copies, builder.copies_b());
    int nc = count(lineEdit_c_copies, builder.copies_c());
    // When the counts are unchanged, the copy atoms are only selected again.
    if (na == builder.copies_a() && nb == builder.copies_b() && nc == builder.copies_c()) {
      select();
      return;
    }
    // With same_abc checked, the b and c counts follow a whatever their fields say.
    if (checkBox_same_abc->isChecked()) nb = nc = na;
    builder.set_copies(na, nb, nc);
    select();
  });
  update_panel();
  busy_ = false;
}

void Panel_build_crystal::take_cell() {
  // A cell the user made is the model's periodic box from now on, so that it is saved and read
  // back with the model; a cell only fitted around the atoms never is.
  if (checkBox_Use_PBC->isChecked() && !Project::instance().current_model().kit().boundary_conditions().is_periodic())
    crystal_builder().set_use_PBC(true);
}

void Panel_build_crystal::set_close_packed(int) { update_panel(); }
void Panel_build_crystal::set_full_control(int) { update_panel(); }

// Order matters here. take_cell runs after apply so the new cell becomes the periodic box.
// constrain_cell then fits the new cell to the chosen system. The selection of copy atoms is
// cleared last.
void Panel_build_crystal::apply() {
  guarded("Applying the cell copies", [this] {
    crystal_builder().apply();
    take_cell();
    constrain_cell();
    Project::instance().current_model().kit().selection().deselect_all();
  });
  update_panel();
}

// The previous selection is replaced by exactly the atoms the builder reports as copies, in the
// builder's own model.
void Panel_build_crystal::select() {
  guarded("Selecting the cell copies", [] {
    Crystal_builder& builder = crystal_builder();
    Selection& selection = builder.model().kit().selection();
    selection.deselect_all();
    Arbitrary_atom_group& copies = builder.copy_atoms();
    for (int i = 0; i < copies.atom_count(); ++i) selection.select_atom(copies.atom(i), true);
  });
}

}  // namespace QV
