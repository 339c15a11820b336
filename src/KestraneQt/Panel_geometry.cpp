#include "Panel_geometry.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D_impl.h"
#include "Failure_report.h"
#include "IO/User.h"
#include "Measures/Angle_unit.h"
#include "Measures/Length_unit.h"
#include "Measures/Measure_geometry.h"
#include "Model/Selection.h"
#include "Project/Project.h"
#include "Project/Project_tools.h"
#include "Util/Flaw.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QString>
#include <QToolButton>

#include <climits>
#include <cmath>

namespace QV {

namespace {

// Where the typed positions are read into before they go to the tool.
Point_3D_impl space_position_buffer(0, 0, 0);

// A slot or a model listener reports its failure to the user and carries on.
template <class F>
void guarded(const char* doing, F&& f) {
  try {
    f();
  } catch (...) {
    report_failure_to_user(doing);
  }
}

// A value of the display unit in thousandths, as the slider counts; truncated towards zero and
// kept inside int (a far space position can give any size; NaN gives 0).
int thousandths(double v) {
  const double t = std::trunc(v * 1000);
  if (std::isnan(t)) return 0;
  if (t >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (t <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(t);
}

// Each box remembers what it last showed. Leaving a box (Tab, a click elsewhere, Return) whose
// text the user did not change sets nothing: what it shows is rounded, and a refused value must
// not be tried again each time the focus leaves.
const char* const shown_property = "km_shown";

// A position box also remembers the exact numbers behind the rounded ones it shows, so that a
// number the user left as shown keeps every digit.
const char* const exact_property = "km_shown_exact";

void show_text(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setProperty(shown_property, text);
  edit->setProperty(exact_property, QVariant());
}

void show_position(QLineEdit* edit, const Point_3D& p) {
  show_text(edit, QString("%1 %2 %3").arg(p.x()).arg(p.y()).arg(p.z()));
  edit->setProperty(exact_property, QVariantList{p.x(), p.y(), p.z()});
}

void show_value(QDoubleSpinBox* box, double value) {
  box->setValue(value);
  box->setProperty(shown_property, box->value());
}

bool changed_by_user(const QLineEdit* edit) { return edit->text() != edit->property(shown_property).toString(); }

bool changed_by_user(const QDoubleSpinBox* box) {
  const QVariant shown = box->property(shown_property);
  return !shown.isValid() || box->value() != shown.toDouble();
}

}  // namespace

Panel_geometry::Panel_geometry() : Panel("Geometry", "right"), atom_listener_(nullptr) {
  atom_listener_ = new Command_template_1<Panel_geometry, Atom&>(this, &Panel_geometry::atom_picked);
  setupUi(this);
  set_pick_numbering(true);
  attach_atom_listener(atom_listener_, true);
  pushButton_Make_monitor->hide();

  QComboBox* const types[4] = {comboBox_1, comboBox_2, comboBox_3, comboBox_4};
  QSpinBox* const ids[4] = {spinBox_1, spinBox_2, spinBox_3, spinBox_4};
  for (QComboBox* box : types) {
    for (const char* type : {"Atom", "Mass center", "Space position"}) box->addItem(type);
    // The string form: the typed overloads of these two signals are deprecated in Qt 5.15.
    connect(box, SIGNAL(currentIndexChanged(const QString&)), this, SLOT(set_point_type(const QString&)));
  }
  for (QSpinBox* box : ids) connect(box, SIGNAL(valueChanged(const QString&)), this, SLOT(set_ID(const QString&)));
  connect(lineEdit_1, &QLineEdit::editingFinished, this, &Panel_geometry::set_space_position_1);
  connect(lineEdit_2, &QLineEdit::editingFinished, this, &Panel_geometry::set_space_position_2);
  connect(lineEdit_3, &QLineEdit::editingFinished, this, &Panel_geometry::set_space_position_3);
  connect(lineEdit_4, &QLineEdit::editingFinished, this, &Panel_geometry::set_space_position_4);
  connect(radioButton_Distance, &QRadioButton::toggled, this, &Panel_geometry::measure_distance);
  connect(radioButton_Angle, &QRadioButton::toggled, this, &Panel_geometry::measure_angle);
  connect(radioButton_Dihedral_angle, &QRadioButton::toggled, this, &Panel_geometry::measure_dihedral_angle);
  connect(stackedWidget, &QStackedWidget::currentChanged, this, &Panel_geometry::stackedWidgetChanged);

  Measure_geometry& g = tool();
  add_unit_menu(doubleSpinBox_Distance, g.length_unit());
  connect(doubleSpinBox_Distance, &QDoubleSpinBox::editingFinished, this, &Panel_geometry::set_distance);
  connect(toolButton_Distance_plus, &QToolButton::clicked, this, &Panel_geometry::increment_distance);
  connect(toolButton_Distance_minus, &QToolButton::clicked, this, &Panel_geometry::decrement_distance);
  add_unit_menu(doubleSpinBox_Angle, g.angle_unit());
  connect(doubleSpinBox_Angle, &QDoubleSpinBox::editingFinished, this, &Panel_geometry::set_angle);
  connect(toolButton_Angle_plus, &QToolButton::clicked, this, &Panel_geometry::increment_angle);
  connect(toolButton_Angle_minus, &QToolButton::clicked, this, &Panel_geometry::decrement_angle);
  connect(horizontalSlider, &QSlider::valueChanged, this, QOverload<int>::of(&Panel_geometry::set_value));
  connect(pushButton_Restrain, &QPushButton::clicked, this, &Panel_geometry::restrain);
  connect(toolButto_Fix, &QToolButton::clicked, this, &Panel_geometry::fix);

  radioButton_Distance->setChecked(true);
  // The tool's points follow the mode shown, with or without a model: a panel opened before any
  // model measures the next one's distance too.
  measure_distance(true);
  stackedWidgetChanged(0);
  // The tab may have come forward while the base was being made, before this class could hear
  // of it; that show is renewed here.
  if (isVisible()) renew();
}

Panel_geometry::~Panel_geometry() {
  try {
    set_pick_numbering(false);
    attach_atom_listener(atom_listener_, false);
    atom_listener_ = nullptr;
    set_pick_mode(1);
  } catch (...) {
    report_failure_to_user("The geometry panel could not stop listening to picks.");
  }
}

Measure_geometry& Panel_geometry::tool() { return Project::instance().tools().geometry(); }

void Panel_geometry::add_unit_menu(QDoubleSpinBox* box, Unit& unit) {
  box->setSuffix(QString(" ") + unit.display_unit().to_QString());
  for (int i = 0; i < unit.unit_count(); ++i) {
    const Text& name = unit.unit_name(i);
    Qt_unit* entry = new Qt_unit(box, unit, name);
    QAction* action = new QAction(name.to_QString(), box);
    connect(action, &QAction::triggered, entry, &Qt_unit::execute);
    box->addAction(action);
  }
  box->setContextMenuPolicy(Qt::ActionsContextMenu);
}

int Panel_geometry::required_points() const {
  if (radioButton_Distance->isChecked()) return 2;
  if (radioButton_Angle->isChecked()) return 3;
  if (radioButton_Dihedral_angle->isChecked()) return 4;
  return 0;
}

void Panel_geometry::atom_picked(Atom& atom) {
  guarded("The picked atom could not become a geometry point.", [&] {
    const int n = atom.kit().number();
    Measure_geometry& g = tool();
    // The oldest of the active points makes room for the newest, point 3.
    const int oldest = 4 - required_points();
    if (oldest < 4) g.set_point_active(oldest, false);
    g.shift_forward();
    g.set_atom_point(3, n);
  });
  renew();
}

void Panel_geometry::renew_current_model(Model&) {
  // Once the last model has gone there is nothing to show; asking the tool for its points would
  // make a new model at once (after Close All, say).
  if (Project::instance().model_count() == 0) return;
  renew();
}

void Panel_geometry::renew(Model_event::Hint hint) {
  guarded("The geometry panel could not show the points.", [&] { renew_values(hint); });
}

void Panel_geometry::renew_values(Model_event::Hint hint) {
  Measure_geometry& g = tool();
  QSpinBox* const ids[4] = {spinBox_1, spinBox_2, spinBox_3, spinBox_4};
  QPalette usable = spinBox_1->palette(), unusable = usable;
  usable.setColor(QPalette::Text, QColor(0, 0, 0, 255));
  unusable.setColor(QPalette::Text, QColor(150, 150, 100, 255));
  // Under a style sheet the box's editor keeps the palette it was polished with instead of
  // following the box's: it gets the colour itself.
  for (int k = 0; k < 4; ++k)
    for (QWidget* shown : {static_cast<QWidget*>(ids[k]), static_cast<QWidget*>(ids[k]->findChild<QLineEdit*>())})
      if (shown) shown->setPalette(g.is_point_valid(k) ? usable : unusable);

  // The type and the id of every point are the tool's, usable or not: after another model became
  // current, the boxes must not go on showing the points of the one before.
  QComboBox* const types[4] = {comboBox_1, comboBox_2, comboBox_3, comboBox_4};
  for (int k = 0; k < 4; ++k) {
    const QSignalBlocker type_quiet(types[k]), id_quiet(ids[k]);
    types[k]->setCurrentIndex(
        types[k]->findText(g.point_type(k).to_QString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    ids[k]->setValue(g.point_number(k));
  }

  QLineEdit* const positions[4] = {lineEdit_1, lineEdit_2, lineEdit_3, lineEdit_4};
  const int required = required_points();
  if (Project::instance().model_count() == 0 || g.valid_point_count() != required) {
    for (QLineEdit* edit : positions) show_text(edit, "0 0 0");
    stackedWidget->setEnabled(false);
    horizontalSlider->setEnabled(false);
    // Nothing is measured: no value of an earlier measure stays in view, and the restraint is
    // offered only for the pair the tool has now.
    for (QDoubleSpinBox* box : {doubleSpinBox_Distance, doubleSpinBox_Angle}) {
      const QSignalBlocker quiet(box);
      show_value(box, 0);
    }
    pushButton_Restrain->setEnabled(g.is_atom_pair());
    Text label;
    g.describe(label);
    label_Info->setText(label.to_QString());
    return;
  }
  if (hint != Model_event::changed && hint != Model_event::moved) return;
  stackedWidget->setEnabled(true);
  horizontalSlider->setEnabled(true);
  // The report refreshes the points from the atoms first, so the positions shown are today's,
  // not those of the previous renewal. Its text is not needed.
  Text scratch;
  g.report(scratch);

  for (int k = 0; k < 4; ++k) {
    const QSignalBlocker position_quiet(positions[k]);
    // Rows of points the measure does not use show no position: theirs may belong to a model
    // that is no longer the current one.
    if (k < 4 - required) {
      show_text(positions[k], "0 0 0");
      continue;
    }
    Point_3D_impl p(0, 0, 0);
    g.point_position(k, p);
    show_position(positions[k], p);
  }

  Unit& u = g.measure();
  const double v = u.value_in(u.display_unit());
  QDoubleSpinBox* value_box = required == 2 ? doubleSpinBox_Distance : doubleSpinBox_Angle;
  {
    const QSignalBlocker quiet(value_box);
    show_value(value_box, v);
  }
  {
    const QSignalBlocker quiet(horizontalSlider);
    // Counted from the value as the box shows it (8 decimals): 12.5 set through the box can come
    // back as 12.4999999..., whose thousandths would be one short.
    slider_position = thousandths(value_box->value());
    horizontalSlider->setValue(slider_position);
  }
  Text label;
  g.describe(label);
  label_Info->setText(label.to_QString());
  pushButton_Restrain->setEnabled(g.is_atom_pair());
}

void Panel_geometry::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  renew();
}

template <class W>
int Panel_geometry::focused(W* const (&row)[4]) {
  for (int i = 0; i < 4; ++i)
    if (row[i]->hasFocus()) return i;
  return -1;
}

void Panel_geometry::set_point_type(const QString& type) {
  guarded("The point type could not be set.", [&] {
    QComboBox* const types[4] = {comboBox_1, comboBox_2, comboBox_3, comboBox_4};
    const int i = focused(types);
    if (i < 0) QV_FLAW("Wrong QComboBox.");
    QSpinBox* const ids[4] = {spinBox_1, spinBox_2, spinBox_3, spinBox_4};
    QLineEdit* const positions[4] = {lineEdit_1, lineEdit_2, lineEdit_3, lineEdit_4};
    Measure_geometry& g = tool();
    if (type == "Atom") {
      g.set_atom_point(i, ids[i]->value());
    } else if (type == "Mass center") {
      g.set_mass_center_point(i, ids[i]->value());
    } else if (type == "Space position") {
      Point_3D_impl p(0, 0, 0);
      if (read_point(*positions[i], p))
        g.set_space_point(i, p);
      else
        refuse_position(*positions[i]);
    }
  });
  // Also after a refusal: the type box goes back to the point's type.
  renew();
}

void Panel_geometry::set_ID(const QString& id) {
  guarded("The point id could not be set.", [&] {
    QSpinBox* const ids[4] = {spinBox_1, spinBox_2, spinBox_3, spinBox_4};
    const int i = focused(ids);
    if (i < 0) QV_FLAW("Wrong SpinBox.");
    bool ok = false;
    const int n = id.toInt(&ok, 10);
    if (ok) tool().set_point_number(i, n);
  });
  renew();
}

bool Panel_geometry::read_point(const QLineEdit& edit, Point_3D& out) {
  const QStringList words = edit.text().simplified().split(' ', Qt::SkipEmptyParts);
  if (words.size() != 3) return false;
  const QStringList shown = edit.property(shown_property).toString().simplified().split(' ', Qt::SkipEmptyParts);
  const QVariantList exact = edit.property(exact_property).toList();
  double xyz[3];
  for (int k = 0; k < 3; ++k) {
    // A number left as shown is the number behind it, not its rounded text.
    if (exact.size() == 3 && shown.size() == 3 && words[k] == shown[k]) {
      xyz[k] = exact[k].toDouble();
      continue;
    }
    bool ok = false;
    xyz[k] = words[k].toDouble(&ok);
    // "nan" and "inf" read as numbers; no such number may reach a model.
    if (!ok || !std::isfinite(xyz[k])) return false;
  }
  out.set_x(xyz[0]);
  out.set_y(xyz[1]);
  out.set_z(xyz[2]);
  return true;
}

void Panel_geometry::refuse_position(QLineEdit& edit) {
  const QString typed = edit.text();
  // The box shows the point again, so that leaving it once more does not refuse again.
  const QVariant exact = edit.property(exact_property);
  show_text(&edit, edit.property(shown_property).toString());
  edit.setProperty(exact_property, exact);
  User::instance().error(Text("Can not take the position \"") + Text(typed) +
                         "\": a position is three finite numbers, x y z.\nNothing was moved.");
}

void Panel_geometry::set_space_position(int point) {
  QLineEdit* const positions[4] = {lineEdit_1, lineEdit_2, lineEdit_3, lineEdit_4};
  QLineEdit* const edit = positions[point];
  if (!changed_by_user(edit)) return;
  guarded("The point could not be moved.", [&] {
    if (read_point(*edit, space_position_buffer))
      tool().move_point(point, space_position_buffer);
    else
      refuse_position(*edit);
  });
  // The measure of the moved point, and every other box, as the model now is.
  renew();
}

void Panel_geometry::set_space_position_1() { set_space_position(0); }
void Panel_geometry::set_space_position_2() { set_space_position(1); }
void Panel_geometry::set_space_position_3() { set_space_position(2); }
void Panel_geometry::set_space_position_4() { set_space_position(3); }

void Panel_geometry::set_row_enabled(int row, bool on) {
  QWidget* const rows[2][3] = {{comboBox_1, spinBox_1, lineEdit_1}, {comboBox_2, spinBox_2, lineEdit_2}};
  for (QWidget* w : rows[row]) w->setEnabled(on);
}

void Panel_geometry::choose_measure(const bool active[4], int page) {
  guarded("The measure could not be chosen.", [&] {
    Measure_geometry& g = tool();
    int count = 0;
    for (int i = 0; i < 4; ++i) {
      g.set_point_active(i, active[i]);
      count += active[i];
    }
    // Only the rows of active points can be edited; rows 3 and 4 always are.
    set_row_enabled(0, active[0]);
    set_row_enabled(1, active[1]);
    set_pick_mode(count);
  });
  stackedWidget->setCurrentIndex(page);
  renew();
}

void Panel_geometry::measure_distance(bool on) {
  const bool active[4] = {false, false, true, true};
  if (on) choose_measure(active, 0);
}

void Panel_geometry::measure_angle(bool on) {
  const bool active[4] = {false, true, true, true};
  if (on) choose_measure(active, 1);
}

void Panel_geometry::measure_dihedral_angle(bool on) {
  const bool active[4] = {true, true, true, true};
  if (on) choose_measure(active, 1);
}

void Panel_geometry::set_value(double value) {
  guarded("The measure could not be set.", [&] { tool().set_measure_value(value); });
  renew();
}

void Panel_geometry::set_value(int position) {
  add_value((position - static_cast<double>(slider_position)) * 0.001);
  slider_position = position;
}

void Panel_geometry::add_value(double delta) {
  guarded("The measure could not be changed.", [&] { tool().change_measure(delta); });
  renew();
}

void Panel_geometry::set_distance() {
  if (changed_by_user(doubleSpinBox_Distance)) set_value(doubleSpinBox_Distance->value());
}
void Panel_geometry::increment_distance() { add_value(doubleSpinBox_Distance_increment->value()); }
void Panel_geometry::decrement_distance() { add_value(-doubleSpinBox_Distance_increment->value()); }
void Panel_geometry::set_angle() {
  if (changed_by_user(doubleSpinBox_Angle)) set_value(doubleSpinBox_Angle->value());
}
void Panel_geometry::increment_angle() { add_value(doubleSpinBox_Angle_increment->value()); }
void Panel_geometry::decrement_angle() { add_value(-doubleSpinBox_Angle_increment->value()); }

void Panel_geometry::stackedWidgetChanged(int index) {
  QWidget* page = stackedWidget->widget(index);
  if (!page) return;
  // Thousandths of the display unit; moving the range must not move atoms.
  const QSignalBlocker quiet(horizontalSlider);
  if (page->objectName() == "Distance")
    horizontalSlider->setRange(1, 10000);
  else if (page->objectName() == "Angle")
    horizontalSlider->setRange(-180000, 180000);
}

void Panel_geometry::restrain() {
  guarded("The restraint could not be made.", [&] {
    tool().restrain(doubleSpinBox_Restrain_R_eqv->value(), doubleSpinBox_Restrain_K_r->value());
  });
}

void Panel_geometry::fix() { doubleSpinBox_Restrain_R_eqv->setValue(doubleSpinBox_Distance->value()); }

Qt_unit::Qt_unit(QDoubleSpinBox* box, Unit& unit, const Text& name)
    : Qt_command(box, new Command_template<Qt_unit>(this, &Qt_unit::select_unit)),
      box_(box),
      unit_(&unit),
      name_(name) {}

void Qt_unit::select_unit() {
  unit_->set_display_unit(name_);
  show_value(box_, unit_->value_in(name_));
  box_->setSuffix(QString(" ") + name_.to_QString());
}

}  // namespace QV
