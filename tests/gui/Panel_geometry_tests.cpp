#include "Shell_fixture.h"
#include "Typed_input.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "Interaction/Composite_interaction.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/New_model.h"
#include "Model/Selection.h"
#include "Model_RM_widget.h"
#include "Model_RM_window.h"
#include "Module_edit.h"
#include "Module_free_drawing.h"
#include "Panel_free_drawing.h"
#include "Panel_geometry.h"
#include "Program_entry.h"
#include "Project/Project.h"
#include "Project/Project_tools.h"
#include "Measures/Measure_geometry.h"
#include "Qt_file_commands.h"
#include "Qt_interface.h"
#include "Qt_show_panel.h"
#include "Storable/Storable.h"
#include "support/Shipped_display_types.h"
#include "support/Installed.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <climits>
#include <cmath>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using QV::Panel_geometry;
using km_test::type_into;
using Vec = std::array<double, 3>;

const double degrees_per_radian = 180 / M_PI;
const double angstrom_per_bohr = 0.529177210903;  // CODATA 2018

// Plain vector arithmetic for the reference values, apart from the engine's own measures.
Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }
double distance(const Vec& a, const Vec& b) { return norm(minus(a, b)); }
// The angle at b, in degrees.
double angle(const Vec& a, const Vec& b, const Vec& c) {
  const Vec u = minus(a, b), v = minus(c, b);
  return std::acos(dot(u, v) / (norm(u) * norm(v))) * degrees_per_radian;
}
// IUPAC dihedral a-b-c-d in degrees: positive when d is turned right-handedly about b->c from a.
double dihedral(const Vec& a, const Vec& b, const Vec& c, const Vec& d) {
  const Vec b1 = minus(b, a), b2 = minus(c, b), b3 = minus(d, c);
  return std::atan2(norm(b2) * dot(b1, cross(b2, b3)), dot(cross(b1, b2), cross(b2, b3))) * degrees_per_radian;
}
// a - b folded into (-180, 180].
double turned_by(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class Geometry_panel : public km_test::Shell {
 protected:
  void SetUp() override {
    km_test::load_shipped_display_types();
    Shell::SetUp();
    window().resize(1200, 900);
    window().show();
    settle();
    QV::Module_edit::instance().install();
  }

  // A bent chain C0-C1-C2-C3-H4 in one molecule and a water-like O5-H6 in another, made in
  // the project's current model (with its window).
  QV::Model& two_molecules() {
    QV::Model& model = QV::Project::instance().current_model();
    QV::Default_builder builder;
    const struct {
      const char* element;
      double x, y, z;
    } atoms[] = {{"C", 0, 1, 0},     {"C", 0, 0, 0},     {"C", 1.5, 0, 0.2},  {"C", 1.5, 1, 0.5},
                 {"H", 2.3, 1.6, 0.1}, {"O", 6, -2, 1}, {"H", 6.9, -2.2, 1.3}};
    for (const auto& a : atoms) builder.add_atom(model, QV::Element(a.element)).set_position(a.x, a.y, a.z);
    QV::Molecule& chain = builder.add_molecule(model);
    for (int i = 0; i < 5; ++i) chain.add_atom(model.atom(i));
    for (int i = 1; i < 5; ++i) builder.add_bond(model, model.atom(i - 1), model.atom(i), QV::Order(QV::Order::Single));
    QV::Molecule& water = builder.add_molecule(model);
    water.add_atom(model.atom(5));
    water.add_atom(model.atom(6));
    builder.add_bond(model, model.atom(5), model.atom(6), QV::Order(QV::Order::Single));
    model.kit().views().renew_visuals();
    settle();
    return model;
  }

  // The entry "&Geometry" of the menu with that title.
  QAction* geometry_entry(const char* menu) {
    for (QAction* a : window().menu(menu)->actions())
      if (a->text() == "&Geometry") return a;
    return nullptr;
  }
  Panel_geometry& open() {
    QAction* entry = geometry_entry("&Edit");
    if (!entry) throw std::runtime_error("no Edit > Geometry");
    entry->trigger();
    settle();
    if (!Panel_geometry::existing()) throw std::runtime_error("no geometry panel");
    return *Panel_geometry::existing();
  }
  // As a left click in a 3D view picks.
  static void pick(QV::Model& model, int i) { model.kit().selection().report_atom(model.atom(i)); }
  static Vec at(const QV::Model& model, int i) {
    const QV::Atom& a = model.atom(i);
    return {a.x(), a.y(), a.z()};
  }
  static std::vector<Vec> all(const QV::Model& model) {
    std::vector<Vec> out;
    for (int i = 0; i < model.atom_count(); ++i) out.push_back(at(model, i));
    return out;
  }
  static void expect_unmoved(const QV::Model& model, const std::vector<Vec>& before, std::vector<int> which) {
    for (int i : which)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(at(model, i)[k], before[i][k], 1e-9) << "atom " << i;
  }
  // How often the Warn tab holds the text.
  int warned(const std::string& text) const {
    const std::string all = warnings();
    int n = 0;
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
    return n;
  }
  void focus(QWidget* widget) {
    QApplication::setActiveWindow(&window());
    widget->setFocus();
    settle();
    ASSERT_TRUE(widget->hasFocus()) << plain(widget->objectName());
  }
  static QAction* unit_entry(QDoubleSpinBox* box, const char* name) {
    for (QAction* a : box->actions())
      if (a->text() == name) return a;
    return nullptr;
  }
  static std::vector<std::string> unit_names(QDoubleSpinBox* box) {
    std::vector<std::string> out;
    for (QAction* a : box->actions()) out.push_back(plain(a->text()));
    return out;
  }
  static void expect_empty_state(Panel_geometry& panel) {
    for (QLineEdit* e : {panel.lineEdit_1, panel.lineEdit_2, panel.lineEdit_3, panel.lineEdit_4})
      EXPECT_EQ(plain(e->text()), "0 0 0") << plain(e->objectName());
    EXPECT_FALSE(panel.stackedWidget->isEnabled());
    EXPECT_FALSE(panel.horizontalSlider->isEnabled());
  }
  std::string warnings() const { return plain(window().warn->toPlainText()); }
  // The positions of the file's ATOM and HETATM records, read from their fixed columns.
  static std::vector<Vec> file_positions(const char* pdb) {
    std::vector<Vec> out;
    std::ifstream in(pdb);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0)
        out.push_back({std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)), std::stod(line.substr(46, 8))});
    return out;
  }
  // File > Open of a copy of the file in the Work folder (nothing may write where a package keeps
  // its file); the model read.
  QV::Model& open_copy(const char* file) {
    const std::string copy = root() + "Work/" + fs::path(file).filename().string();
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    answer_dialogs([copy](QDialog& d) {
      auto* files = qobject_cast<QFileDialog*>(&d);
      if (!files) return int(QDialog::Rejected);
      files->selectFile(QString::fromStdString(copy));
      return int(QDialog::Accepted);
    });
    QV::Qt_open().execute();
    settle();
    return QV::Project::instance().current_model();
  }
  // Closes the active model window as its close button does, discarding what was not saved.
  void close_current_window() {
    answer_dialogs([](QDialog&) { return int(QMessageBox::Discard); });
    auto* sub = qobject_cast<QMdiSubWindow*>(window().current_window_widget()->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->close();
    settle();
  }
  // The three numbers a position edit shows.
  static Vec shown_position(const QLineEdit* edit) {
    const QStringList words = edit->text().split(' ', Qt::SkipEmptyParts);
    if (words.size() != 3) return {NAN, NAN, NAN};
    return {words[0].toDouble(), words[1].toDouble(), words[2].toDouble()};
  }
  // Every box of the panel as the tool and the model now are, apart from any renewal: the ids,
  // the types, the positions of the points in use and the measure, by the plain formulas.
  void expect_shows(Panel_geometry& panel, const QV::Model& model, const std::vector<int>& atoms) {
    QSpinBox* const ids[4] = {panel.spinBox_1, panel.spinBox_2, panel.spinBox_3, panel.spinBox_4};
    QLineEdit* const edits[4] = {panel.lineEdit_1, panel.lineEdit_2, panel.lineEdit_3, panel.lineEdit_4};
    const int first = 4 - static_cast<int>(atoms.size());
    std::vector<Vec> p;
    for (std::size_t k = 0; k < atoms.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(ids[first + k]->value(), atoms[k]);
      p.push_back(at(model, atoms[k]));
      const Vec shown = shown_position(edits[first + k]);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(shown[c], p.back()[c], 1e-5 * (1 + std::fabs(p.back()[c])));
    }
    if (atoms.size() == 2) {
      EXPECT_NEAR(panel.doubleSpinBox_Distance->value(), distance(p[0], p[1]), 1e-7);
    } else if (atoms.size() == 3) {
      EXPECT_NEAR(panel.doubleSpinBox_Angle->value(), angle(p[0], p[1], p[2]), 1e-6);
    }
    EXPECT_TRUE(panel.stackedWidget->isEnabled());
  }
};

TEST_F(Geometry_panel, the_edit_and_analyse_entries_show_one_panel_and_a_closed_one_comes_back_with_its_defaults) {
  QV::Model& model = two_molecules();
  QAction* edit = geometry_entry("&Edit");
  QAction* analyse = geometry_entry("&Analyse");
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(analyse, nullptr);
  EXPECT_EQ(plain(edit->toolTip()), "Geometry: distances, angles, dihedrals.");
  EXPECT_FALSE(edit->icon().isNull());
  EXPECT_TRUE(window().tool_bar("Edit")->actions().contains(edit));
  // The entry heads the Edit menu, before the separator and the deletions.
  const QList<QAction*> edit_menu = window().menu("&Edit")->actions();
  const int geometry_at = edit_menu.indexOf(edit);
  int delete_at = -1;
  for (int i = 0; i < edit_menu.size(); ++i)
    if (edit_menu[i]->text() == "&Delete atoms") delete_at = i;
  ASSERT_GE(geometry_at, 0);
  ASSERT_GT(delete_at, geometry_at + 1);
  EXPECT_TRUE(edit_menu[geometry_at + 1]->isSeparator());

  QTabWidget& right = *window().tabWidget_right;
  const int listeners = QV::atom_listener_count();
  edit->trigger();
  Panel_geometry* panel = Panel_geometry::existing();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(right.currentWidget(), panel);
  EXPECT_EQ(plain(right.tabText(right.indexOf(panel))), "Geometry");
  EXPECT_EQ(QV::atom_listener_count(), listeners + 1);
  EXPECT_EQ(QV::pick_mode(), 2);

  // Shown again from either menu: the same panel, brought forward, no second tab.
  QWidget* other = new QWidget;
  right.addTab(other, "Other");
  right.setCurrentWidget(other);
  const int tabs = right.count();
  analyse->trigger();
  EXPECT_EQ(Panel_geometry::existing(), panel);
  EXPECT_EQ(right.count(), tabs);
  EXPECT_EQ(right.currentWidget(), panel);

  // Changed, then closed: picks are plain again, one atom is kept picked, the listener is gone.
  panel->radioButton_Dihedral_angle->setChecked(true);
  EXPECT_EQ(QV::pick_mode(), 4);
  panel->doubleSpinBox_Distance_increment->setValue(0.5);
  pick(model, 1);
  EXPECT_EQ(plain(window().status_label->text()).rfind("atom 1    C", 0), 0u) << plain(window().status_label->text());
  ASSERT_TRUE(QMetaObject::invokeMethod(&window(), "remove_right_panel"));
  EXPECT_EQ(Panel_geometry::existing(), nullptr);
  EXPECT_EQ(QV::pick_mode(), 1);
  EXPECT_EQ(QV::atom_listener_count(), listeners);
  pick(model, 2);
  EXPECT_EQ(plain(window().status_label->text()).rfind("C    ", 0), 0u) << plain(window().status_label->text());
  EXPECT_EQ(model.kit().selection().picked().size(), 1u);

  analyse->trigger();
  panel = Panel_geometry::existing();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->radioButton_Distance->isChecked());
  EXPECT_EQ(panel->doubleSpinBox_Distance_increment->value(), 0.1);
  EXPECT_EQ(panel->doubleSpinBox_Angle_increment->value(), 10);
  EXPECT_EQ(QV::pick_mode(), 2);
  EXPECT_FALSE(panel->pushButton_Make_monitor->isVisible());
  EXPECT_EQ(right.currentWidget(), panel);
}

TEST_F(Geometry_panel, the_registered_command_shows_the_panel_and_clones_are_commands_of_their_own) {
  QV::Show_geometry& registered = QV::prototype<QV::Show_geometry>();
  ASSERT_NE(dynamic_cast<QV::Qt_show_geometry*>(&registered), nullptr);
  std::unique_ptr<QV::Cloneable_command> copy(registered.clone());
  EXPECT_NE(copy.get(), &registered);
  EXPECT_NE(dynamic_cast<QV::Qt_show_geometry*>(copy.get()), nullptr);
  copy->execute();
  EXPECT_NE(Panel_geometry::existing(), nullptr);
}

TEST_F(Geometry_panel, picks_become_the_newest_point_and_every_measure_matches_the_plain_formulas) {
  QV::Model& model = two_molecules();
  Panel_geometry& panel = open();
  // A fresh tool: points 2 and 3 are atoms 2 and 3.
  EXPECT_NEAR(panel.doubleSpinBox_Distance->value(), distance(at(model, 2), at(model, 3)), 1e-8);
  EXPECT_EQ(plain(panel.doubleSpinBox_Distance->suffix()), " A");
  EXPECT_EQ(plain(panel.lineEdit_3->text()), "1.5 0 0.2");
  EXPECT_EQ(plain(panel.lineEdit_4->text()), "1.5 1 0.5");
  EXPECT_EQ(plain(panel.label_Info->text()).rfind("C-C   (", 0), 0u) << plain(panel.label_Info->text());
  EXPECT_EQ(panel.stackedWidget->currentIndex(), 0);
  EXPECT_EQ(panel.horizontalSlider->minimum(), 1);
  EXPECT_EQ(panel.horizontalSlider->maximum(), 10000);
  EXPECT_FALSE(panel.comboBox_1->isEnabled());
  EXPECT_FALSE(panel.lineEdit_2->isEnabled());
  EXPECT_TRUE(panel.spinBox_3->isEnabled());

  pick(model, 5);
  EXPECT_NEAR(panel.doubleSpinBox_Distance->value(), distance(at(model, 3), at(model, 5)), 1e-8);
  EXPECT_EQ(panel.spinBox_4->value(), 5);
  EXPECT_EQ(plain(panel.comboBox_4->currentText()), "Atom");
  EXPECT_EQ(plain(panel.label_Info->text()).rfind("C-O   (", 0), 0u) << plain(panel.label_Info->text());
  EXPECT_TRUE(panel.pushButton_Restrain->isEnabled());
  pick(model, 6);
  EXPECT_NEAR(panel.doubleSpinBox_Distance->value(), distance(at(model, 5), at(model, 6)), 1e-8);
  EXPECT_EQ(panel.slider_position, static_cast<int>(std::trunc(distance(at(model, 5), at(model, 6)) * 1000)));
  EXPECT_EQ(model.kit().selection().picked().size(), 2u);
  // The same atom twice: the two points name one atom, neither counts.
  pick(model, 6);
  expect_empty_state(panel);

  panel.radioButton_Angle->setChecked(true);
  EXPECT_EQ(QV::pick_mode(), 3);
  EXPECT_EQ(panel.stackedWidget->currentIndex(), 1);
  EXPECT_EQ(panel.horizontalSlider->minimum(), -180000);
  EXPECT_EQ(panel.horizontalSlider->maximum(), 180000);
  EXPECT_FALSE(panel.comboBox_1->isEnabled());
  EXPECT_TRUE(panel.comboBox_2->isEnabled());
  for (int i : {0, 1, 2}) pick(model, i);
  EXPECT_NEAR(panel.doubleSpinBox_Angle->value(), angle(at(model, 0), at(model, 1), at(model, 2)), 1e-7);
  EXPECT_EQ(plain(panel.doubleSpinBox_Angle->suffix()), " deg");
  EXPECT_FALSE(panel.pushButton_Restrain->isEnabled());
  EXPECT_EQ(model.kit().selection().picked().size(), 3u);

  panel.radioButton_Dihedral_angle->setChecked(true);
  EXPECT_EQ(QV::pick_mode(), 4);
  EXPECT_TRUE(panel.lineEdit_1->isEnabled());
  for (int i : {0, 1, 2, 3}) pick(model, i);
  const double expected = dihedral(at(model, 0), at(model, 1), at(model, 2), at(model, 3));
  EXPECT_GT(std::fabs(expected), 1);  // not flat: the sign is tested too
  EXPECT_NEAR(panel.doubleSpinBox_Angle->value(), expected, 1e-7);
  EXPECT_EQ(panel.slider_position, static_cast<int>(std::trunc(expected * 1000)));
}

TEST_F(Geometry_panel, a_pick_names_the_atom_by_its_place_in_the_model_whatever_number_it_carries) {
  const char* peptide = "/usr/share/pymol/data/demo/pept.pdb";
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = QV::Project::instance().current_model();
  // A copy: nothing here may write where the package keeps its file.
  const std::string copy = root() + "Work/pept.pdb";
  fs::copy_file(peptide, copy, fs::copy_options::overwrite_existing);
  model.kit().storable().open(copy.c_str(), "auto detect");
  ASSERT_GT(model.atom_count(), 40);
  for (int i = 0; i < model.atom_count(); ++i) model.atom(i).kit().set_number(1000 + i);
  Panel_geometry& panel = open();
  pick(model, 7);
  pick(model, 40);
  EXPECT_NEAR(panel.doubleSpinBox_Distance->value(), distance(at(model, 7), at(model, 40)), 1e-8);
  EXPECT_EQ(panel.spinBox_3->value(), 7);
  EXPECT_EQ(panel.spinBox_4->value(), 40);
  EXPECT_EQ(plain(window().status_label->text()).rfind("atom 40    ", 0), 0u) << plain(window().status_label->text());
}

TEST_F(Geometry_panel, set_and_stepped_values_move_the_far_side_of_a_bond_or_the_last_molecule) {
  QV::Model& model = two_molecules();
  Panel_geometry& panel = open();

  // Distance of the bonded pair 1-2: atom 2's side of the bond slides along it.
  pick(model, 1);
  pick(model, 2);
  std::vector<Vec> before = all(model);
  type_into(panel.doubleSpinBox_Distance, 2.0);
  EXPECT_NEAR(distance(at(model, 1), at(model, 2)), 2.0, 1e-9);
  EXPECT_NEAR(panel.doubleSpinBox_Distance->value(), 2.0, 1e-8);
  expect_unmoved(model, before, {0, 1, 5, 6});
  const Vec shift = minus(at(model, 2), before[2]);
  const Vec bond = minus(before[2], before[1]);
  EXPECT_NEAR(dot(shift, bond) / (norm(shift) * norm(bond)), 1, 1e-9);
  for (int i : {3, 4})
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(at(model, i)[k] - before[i][k], shift[k], 1e-9) << i;
  panel.toolButton_Distance_plus->click();
  EXPECT_NEAR(distance(at(model, 1), at(model, 2)), 2.1, 1e-9);

  // Atoms of two molecules: the whole molecule of the last point moves, rigidly.
  pick(model, 3);
  pick(model, 5);
  before = all(model);
  const double d35 = distance(before[3], before[5]);
  panel.toolButton_Distance_minus->click();
  EXPECT_NEAR(distance(at(model, 3), at(model, 5)), d35 - 0.1, 1e-9);
  expect_unmoved(model, before, {0, 1, 2, 3, 4});
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(at(model, 6)[k] - before[6][k], at(model, 5)[k] - before[5][k], 1e-9);

  // The slider counts thousandths of the unit from the value last shown, beyond its own end.
  type_into(panel.doubleSpinBox_Distance, 12.5);
  EXPECT_NEAR(distance(at(model, 3), at(model, 5)), 12.5, 1e-9);
  EXPECT_EQ(panel.slider_position, 12500);
  EXPECT_EQ(panel.horizontalSlider->value(), 10000);
  panel.horizontalSlider->setValue(9000);
  EXPECT_NEAR(distance(at(model, 3), at(model, 5)), 9.0, 1e-9);
  EXPECT_EQ(panel.slider_position, 9000);

  // Angle 1-2-3 at atom 2: atom 3's side turns, the bond lengths stay.
  panel.radioButton_Angle->setChecked(true);
  for (int i : {1, 2, 3}) pick(model, i);
  before = all(model);
  type_into(panel.doubleSpinBox_Angle, 100);
  EXPECT_NEAR(angle(at(model, 1), at(model, 2), at(model, 3)), 100, 1e-7);
  EXPECT_NEAR(panel.doubleSpinBox_Angle->value(), 100, 1e-7);
  expect_unmoved(model, before, {0, 1, 2, 5, 6});
  EXPECT_NEAR(distance(at(model, 3), at(model, 4)), distance(before[3], before[4]), 1e-9);
  panel.toolButton_Angle_minus->click();
  EXPECT_NEAR(angle(at(model, 1), at(model, 2), at(model, 3)), 90, 1e-7);

  // Dihedral 0-1-2-3 up by the step of 10: right-handed about 1->2, atoms 0, 1, 2 stay.
  panel.radioButton_Dihedral_angle->setChecked(true);
  for (int i : {0, 1, 2, 3}) pick(model, i);
  before = all(model);
  const double old = dihedral(before[0], before[1], before[2], before[3]);
  panel.toolButton_Angle_plus->click();
  const double now = dihedral(at(model, 0), at(model, 1), at(model, 2), at(model, 3));
  EXPECT_NEAR(turned_by(now, old), 10, 1e-7);
  EXPECT_NEAR(panel.doubleSpinBox_Angle->value(), now, 1e-7);
  expect_unmoved(model, before, {0, 1, 2, 5, 6});
  EXPECT_NEAR(distance(at(model, 2), at(model, 4)), distance(before[2], before[4]), 1e-9);
}

TEST_F(Geometry_panel, the_unit_menus_show_and_take_values_in_the_chosen_unit_and_the_tool_keeps_it) {
  QV::Model& model = two_molecules();
  Panel_geometry* panel = &open();
  EXPECT_EQ(panel->doubleSpinBox_Distance->contextMenuPolicy(), Qt::ActionsContextMenu);
  EXPECT_EQ(unit_names(panel->doubleSpinBox_Distance), (std::vector<std::string>{"m", "cm", "nm", "A", "bohr"}));
  EXPECT_EQ(unit_names(panel->doubleSpinBox_Angle), (std::vector<std::string>{"rad", "deg"}));

  pick(model, 1);
  pick(model, 2);
  const double d12 = distance(at(model, 1), at(model, 2));
  unit_entry(panel->doubleSpinBox_Distance, "bohr")->trigger();
  EXPECT_NEAR(panel->doubleSpinBox_Distance->value(), d12 / angstrom_per_bohr, 1e-6);
  EXPECT_EQ(plain(panel->doubleSpinBox_Distance->suffix()), " bohr");
  EXPECT_NEAR(at(model, 2)[0], 1.5, 1e-12);  // showing moves nothing
  type_into(panel->doubleSpinBox_Distance, 4.0);
  EXPECT_NEAR(distance(at(model, 1), at(model, 2)), 4.0 * angstrom_per_bohr, 1e-6);
  // The step is read in the new unit too.
  panel->toolButton_Distance_plus->click();
  EXPECT_NEAR(distance(at(model, 1), at(model, 2)), 4.1 * angstrom_per_bohr, 1e-6);

  panel->radioButton_Angle->setChecked(true);
  for (int i : {0, 1, 2}) pick(model, i);
  unit_entry(panel->doubleSpinBox_Angle, "rad")->trigger();
  EXPECT_NEAR(panel->doubleSpinBox_Angle->value(), angle(at(model, 0), at(model, 1), at(model, 2)) / degrees_per_radian,
              1e-7);
  EXPECT_EQ(plain(panel->doubleSpinBox_Angle->suffix()), " rad");

  // The units belong to the tool, which outlives the panel.
  ASSERT_TRUE(QMetaObject::invokeMethod(&window(), "remove_right_panel"));
  panel = &open();
  EXPECT_EQ(plain(panel->doubleSpinBox_Distance->suffix()), " bohr");
  EXPECT_EQ(plain(panel->doubleSpinBox_Angle->suffix()), " rad");
}

TEST_F(Geometry_panel, typed_ids_types_and_positions_change_the_focused_point) {
  QV::Model& model = two_molecules();
  Panel_geometry& panel = open();
  const QColor dim(150, 150, 100, 255), black(0, 0, 0, 255);

  focus(panel.spinBox_4);
  panel.spinBox_4->setValue(0);
  EXPECT_NEAR(panel.doubleSpinBox_Distance->value(), distance(at(model, 2), at(model, 0)), 1e-8);
  EXPECT_EQ(panel.spinBox_4->palette().color(QPalette::Text), black);

  // A mass centre of a molecule that is not there: the point is not usable.
  panel.spinBox_4->setValue(5);
  focus(panel.comboBox_4);
  panel.comboBox_4->setCurrentText("Mass center");
  panel.renew();
  EXPECT_EQ(panel.spinBox_4->palette().color(QPalette::Text), dim);
  EXPECT_EQ(panel.spinBox_3->palette().color(QPalette::Text), black);
  expect_empty_state(panel);
  focus(panel.spinBox_4);
  panel.spinBox_4->setValue(1);
  // Mass centres weigh the atoms' real masses (standard atomic weights), not the raised masses of
  // dynamics.
  const double mo = 15.9994, mh = 1.00794;
  Vec centre;
  for (int k = 0; k < 3; ++k) centre[k] = (mo * at(model, 5)[k] + mh * at(model, 6)[k]) / (mo + mh);
  EXPECT_NEAR(panel.doubleSpinBox_Distance->value(), distance(at(model, 2), centre), 2e-5);
  EXPECT_EQ(plain(panel.comboBox_4->currentText()), "Mass center");
  // Typed there, the mass centre takes its molecule along.
  type_into(panel.lineEdit_4, "10 10 10");
  for (int k = 0; k < 3; ++k) centre[k] = (mo * at(model, 5)[k] + mh * at(model, 6)[k]) / (mo + mh);
  EXPECT_NEAR(distance(centre, {10, 10, 10}), 0, 2e-5);

  // A space position from the row's edit; moving it moves no atom.
  type_into(panel.lineEdit_4, "5 5 5");
  focus(panel.comboBox_4);
  panel.comboBox_4->setCurrentText("Space position");
  panel.renew();
  EXPECT_NEAR(panel.doubleSpinBox_Distance->value(), distance(at(model, 2), {5, 5, 5}), 1e-8);
  const std::vector<Vec> before = all(model);
  panel.toolButton_Distance_plus->click();
  expect_unmoved(model, before, {0, 1, 2, 3, 4, 5, 6});

  // Position texts: exactly three finite numbers; anything else is refused with a message and
  // changes nothing.
  const std::string refusal = "a position is three finite numbers, x y z.";
  const struct {
    const char* text;
    Vec expected;
    bool refused;
  } texts[] = {{"1 2 3", {1, 2, 3}, false},       {"1 2", {1, 2, 3}, true},        {"3 4 5 and more", {1, 2, 3}, true},
               {"3 4 5 6", {1, 2, 3}, true},      {"letters", {1, 2, 3}, true},    {"nan 1 1", {1, 2, 3}, true},
               {"1 inf 1", {1, 2, 3}, true},      {"nan nan nan", {1, 2, 3}, true}, {"", {1, 2, 3}, true},
               {" 3\t4  5 ", {3, 4, 5}, false}};
  for (const auto& t : texts) {
    SCOPED_TRACE(t.text);
    const int said = warned(refusal);
    type_into(panel.lineEdit_4, t.text);
    panel.renew();
    EXPECT_NEAR(panel.doubleSpinBox_Distance->value(), distance(at(model, 2), t.expected), 1e-8);
    EXPECT_EQ(warned(refusal), said + (t.refused ? 1 : 0)) << warnings();
  }
  // An atom point moves its atom there; two numbers, or one that is not finite, never reach it.
  type_into(panel.lineEdit_3, "7 8 0");
  EXPECT_EQ(at(model, 2), (Vec{7, 8, 0}));
  type_into(panel.lineEdit_3, "9 10");
  EXPECT_EQ(at(model, 2), (Vec{7, 8, 0}));
  type_into(panel.lineEdit_3, "nan 8 8");
  EXPECT_EQ(at(model, 2), (Vec{7, 8, 0}));

  // So far from the other point that the slider count leaves int: it stays at the int limit.
  type_into(panel.lineEdit_4, "1e7 0 0");
  panel.renew();
  EXPECT_EQ(panel.slider_position, INT_MAX);

  // "Atom" with an id past the last atom: the point is there but not usable.
  focus(panel.spinBox_4);
  panel.spinBox_4->setValue(99);
  focus(panel.comboBox_4);
  panel.comboBox_4->setCurrentText("Atom");
  panel.renew();
  EXPECT_EQ(panel.spinBox_4->palette().color(QPalette::Text), dim);
  expect_empty_state(panel);
  panel.comboBox_4->setCurrentText("Space position");

  // Without the focus on one of the boxes nothing can tell which point is meant.
  focus(panel.doubleSpinBox_Restrain_K_r);
  panel.set_point_type("Atom");
  EXPECT_NE(warnings().find("Wrong QComboBox."), std::string::npos) << warnings();
  panel.set_ID("1");
  EXPECT_NE(warnings().find("Wrong SpinBox."), std::string::npos) << warnings();
  EXPECT_EQ(plain(panel.comboBox_4->currentText()), "Space position");
}

TEST_F(Geometry_panel, fix_takes_the_distance_and_restrain_binds_the_two_atoms) {
  QV::Model& model = two_molecules();
  Panel_geometry& panel = open();
  pick(model, 1);
  pick(model, 4);
  ASSERT_TRUE(panel.pushButton_Restrain->isEnabled());
  panel.toolButto_Fix->click();
  EXPECT_NEAR(panel.doubleSpinBox_Restrain_R_eqv->value(), distance(at(model, 1), at(model, 4)), 1e-6);
  QV::Composite_interaction& composite = model.kit().interactions();
  const int terms = composite.term_count();
  panel.pushButton_Restrain->click();
  EXPECT_EQ(composite.term_count(), terms + 1);
  // The selection is left as it was: a Delete right after must not take the restrained atoms.
  EXPECT_FALSE(model.atom(1).kit().is_selected());
  EXPECT_FALSE(model.atom(4).kit().is_selected());

  // Three points are no pair: the button is off, and the slot says why.
  panel.radioButton_Angle->setChecked(true);
  for (int i : {0, 1, 2}) pick(model, i);
  EXPECT_FALSE(panel.pushButton_Restrain->isEnabled());
  panel.restrain();
  EXPECT_EQ(composite.term_count(), terms + 1);
  EXPECT_NE(warnings().find("A restraint needs two atom points."), std::string::npos) << warnings();
}

// The boxes show rounded numbers: passing through one (a click in and out, Tab, an id typed and
// Tab) must not put the rounded value back into the model, while a typed value keeps every digit.
TEST_F(Geometry_panel, leaving_a_box_without_typing_moves_nothing_and_typed_positions_keep_every_digit) {
  QV::Model& model = two_molecules();
  model.move(QV::Vector_3D_impl(1234.56789, -987.65432, 456.78901));
  Panel_geometry& panel = open();
  pick(model, 1);
  pick(model, 2);
  const std::vector<Vec> before = all(model);
  for (QWidget* w : std::initializer_list<QWidget*>{panel.lineEdit_3, panel.lineEdit_4, panel.doubleSpinBox_Distance,
                                                    panel.lineEdit_3, panel.radioButton_Distance})
    focus(w);
  focus(panel.spinBox_4);
  panel.spinBox_4->setValue(3);
  panel.spinBox_4->setValue(2);
  focus(panel.lineEdit_4);
  focus(panel.lineEdit_3);
  focus(panel.doubleSpinBox_Angle_increment);
  EXPECT_EQ(all(model), before);

  type_into(panel.lineEdit_4, "1235.0123456789012 -986.5 457.25");
  EXPECT_EQ(at(model, 2), (Vec{1235.0123456789012, -986.5, 457.25}));
}

// A position box takes exactly three finite numbers: two (the z left out) move nothing and say
// why, once; a number left as shown keeps the exact coordinate behind its rounded text.
TEST_F(Geometry_panel, a_typed_position_takes_three_numbers_and_keeps_every_number_left_as_shown) {
  QV::Model& model = two_molecules();
  model.move(QV::Vector_3D_impl(1234.56789012345, -987.65432109876, 456.78901234567));
  Panel_geometry& panel = open();
  pick(model, 1);
  pick(model, 2);
  const std::vector<Vec> before = all(model);
  const std::string refusal = "Can not take the position \"-2344.5 3456.8\": a position is three finite numbers, x y z.";
  type_into(panel.lineEdit_4, "-2344.5 3456.8");
  EXPECT_EQ(all(model), before);
  EXPECT_EQ(warned(refusal), 1) << warnings();
  // The box shows the point again: leaving it once more says nothing more.
  focus(panel.lineEdit_4);
  focus(panel.lineEdit_3);
  EXPECT_EQ(warned(refusal), 1) << warnings();
  EXPECT_EQ(all(model), before);

  // One number edited, as a user edits the shown text; the two left as shown stay bit for bit.
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    panel.renew();
    QStringList words = panel.lineEdit_4->text().split(' ');
    ASSERT_EQ(words.size(), 3);
    const Vec was = at(model, 2);
    words[k] = QString::number(was[k] + 1.5, 'f', 4);
    type_into(panel.lineEdit_4, words.join(' ').toStdString().c_str());
    const Vec now = at(model, 2);
    for (int j = 0; j < 3; ++j) {
      if (j == k)
        EXPECT_NEAR(now[j], was[j] + 1.5, 1e-4);
      else
        EXPECT_EQ(now[j], was[j]) << "coordinate " << j;
    }
  }
  expect_unmoved(model, before, {0, 1, 3, 4, 5, 6});
}

// A refused value is said once, not again each time the focus leaves the box; a value that can
// not be set because the last point is a place in space says so.
TEST_F(Geometry_panel, a_refusal_is_said_once_and_a_space_position_last_says_why_nothing_moves) {
  QV::Model& model = two_molecules();
  Panel_geometry& panel = open();
  pick(model, 0);
  pick(model, 2);  // one molecule, no bond between them
  const std::vector<Vec> before = all(model);
  const std::string refusal = "Can not set the distance: C 1 and C 3 are in one molecule";
  type_into(panel.doubleSpinBox_Distance, 4);
  EXPECT_EQ(warned(refusal), 1) << warnings();
  for (int i = 0; i < 2; ++i) {
    focus(panel.doubleSpinBox_Distance);
    focus(panel.doubleSpinBox_Distance_increment);
  }
  EXPECT_EQ(warned(refusal), 1) << warnings();
  EXPECT_EQ(all(model), before);

  focus(panel.comboBox_4);
  panel.comboBox_4->setCurrentText("Space position");
  panel.renew();
  const std::vector<Vec> placed = all(model);
  type_into(panel.doubleSpinBox_Distance, 2);
  EXPECT_EQ(warned("Can not set the distance: the last point is a space position, which moves no atom."), 1)
      << warnings();
  EXPECT_EQ(all(model), placed);
}

TEST_F(Geometry_panel, the_panel_follows_moves_and_the_current_model) {
  QV::Model& first = two_molecules();
  Panel_geometry& panel = open();
  // Moved by something else: the points shown are where the atoms are now.
  QV::Vector_3D_impl shift(1, 2, 3);
  first.move(shift);
  EXPECT_EQ(plain(panel.lineEdit_3->text()), "2.5 2 3.2");
  EXPECT_EQ(plain(panel.lineEdit_4->text()), "2.5 3 3.5");

  // Another model becomes current: its atoms 2 and 3.
  QV::Model* second = QV::prototype<QV::Model>().clone();
  QV::Default_builder builder;
  for (int i = 0; i < 4; ++i) builder.add_atom(*second, QV::Element("N")).set_position(0, 0, 2.0 * i * i);
  // The rows the distance does not use showed the first model's atoms in the dihedral mode.
  panel.radioButton_Dihedral_angle->setChecked(true);
  ASSERT_NE(plain(panel.lineEdit_1->text()), "0 0 0");
  panel.radioButton_Distance->setChecked(true);
  QV::Project::instance().add_model(second);
  EXPECT_NEAR(panel.doubleSpinBox_Distance->value(), 10, 1e-8);
  EXPECT_EQ(plain(panel.lineEdit_1->text()), "0 0 0");
  EXPECT_EQ(plain(panel.lineEdit_2->text()), "0 0 0");
  EXPECT_EQ(plain(panel.lineEdit_3->text()), "0 0 8");
  EXPECT_EQ(plain(panel.lineEdit_4->text()), "0 0 18");
  QV::Project::instance().set_current_model(first);
  EXPECT_NEAR(panel.doubleSpinBox_Distance->value(), distance(at(first, 2), at(first, 3)), 1e-8);
}

TEST_F(Geometry_panel, shown_while_the_project_is_empty_it_makes_the_new_model_and_shows_nothing) {
  ASSERT_EQ(QV::Project::instance().model_count(), 0);
  Panel_geometry& panel = open();
  EXPECT_EQ(QV::Project::instance().model_count(), 1);
  expect_empty_state(panel);
  EXPECT_EQ(plain(panel.label_Info->text()), "   ()");
}

TEST_F(Geometry_panel, opened_before_any_model_it_measures_the_file_opened_next_with_its_points_in_the_valid_colour) {
  const char* const peptide = "/usr/share/pymol/data/demo/pept.pdb";
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  // The atoms' coordinates, read here from the file's fixed columns.
  const std::vector<Vec> file_atoms = file_positions(peptide);
  ASSERT_GE(file_atoms.size(), 4u);
  Panel_geometry& panel = open();
  ASSERT_TRUE(panel.radioButton_Distance->isChecked());
  ASSERT_EQ(open_copy(peptide).atom_count(), 107);
  // Distance: the last two points, atoms 2 and 3.
  EXPECT_NEAR(panel.doubleSpinBox_Distance->value(), distance(file_atoms[2], file_atoms[3]), 1e-3);
  EXPECT_TRUE(panel.stackedWidget->isEnabled());
  EXPECT_NE(plain(panel.lineEdit_3->text()), "0 0 0");
  const QColor valid(0, 0, 0), invalid(150, 150, 100);
  QSpinBox* const rows[4] = {panel.spinBox_1, panel.spinBox_2, panel.spinBox_3, panel.spinBox_4};
  struct Mode {
    QRadioButton* button;
    int first_used;  // the rows from here on are used
  };
  for (const Mode& m : {Mode{panel.radioButton_Angle, 1}, Mode{panel.radioButton_Distance, 2}}) {
    SCOPED_TRACE(plain(m.button->text()));
    m.button->click();
    settle();
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(rows[k]->palette().color(QPalette::Text), k >= m.first_used ? valid : invalid) << "row " << k;
  }
  EXPECT_NEAR(panel.doubleSpinBox_Distance->value(), distance(file_atoms[2], file_atoms[3]), 1e-3);
}

// Each edit the panel makes shows at once what it did: the boxes hold the model's numbers as they
// now are, with no other renewal in between.
TEST_F(Geometry_panel, every_edit_made_in_the_panel_is_shown_at_once_as_the_model_now_is) {
  QV::Model& model = two_molecules();
  Panel_geometry& panel = open();
  pick(model, 1);
  pick(model, 5);
  const double mo = 15.9994, mh = 1.00794;  // standard atomic weights
  const auto water_centre = [&] {
    Vec c;
    for (int k = 0; k < 3; ++k) c[k] = (mo * at(model, 5)[k] + mh * at(model, 6)[k]) / (mo + mh);
    return c;
  };
  const struct {
    const char* what;
    std::function<void()> edit;
    std::function<Vec()> last_point;
    const char* type;
  } edits[] = {
      {"the newest atom typed somewhere else", [&] { type_into(panel.lineEdit_4, "7 8 9"); }, [&] { return at(model, 5); },
       "Atom"},
      {"the other atom typed somewhere else", [&] { type_into(panel.lineEdit_3, "-1 2.5 0.5"); },
       [&] { return at(model, 5); }, "Atom"},
      {"made a space position",
       [&] {
         panel.lineEdit_4->setText("5 6 7");
         focus(panel.comboBox_4);
         panel.comboBox_4->setCurrentText("Space position");
       },
       [] { return Vec{5, 6, 7}; }, "Space position"},
      {"the space position typed somewhere else", [&] { type_into(panel.lineEdit_4, "-3 0 2"); },
       [] { return Vec{-3, 0, 2}; }, "Space position"},
      {"made a mass centre",
       [&] {
         focus(panel.spinBox_4);
         panel.spinBox_4->setValue(1);
         focus(panel.comboBox_4);
         panel.comboBox_4->setCurrentText("Mass center");
       },
       water_centre, "Mass center"},
      {"the mass centre typed somewhere else", [&] { type_into(panel.lineEdit_4, "10 -10 4"); }, water_centre,
       "Mass center"},
      {"made an atom again",
       [&] {
         focus(panel.spinBox_4);
         panel.spinBox_4->setValue(6);
         focus(panel.comboBox_4);
         panel.comboBox_4->setCurrentText("Atom");
       },
       [&] { return at(model, 6); }, "Atom"},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.what);
    e.edit();
    const Vec last = e.last_point();
    EXPECT_EQ(plain(panel.comboBox_4->currentText()), e.type);
    EXPECT_NEAR(panel.doubleSpinBox_Distance->value(), distance(at(model, 1), last), 2e-5);
    const Vec shown3 = shown_position(panel.lineEdit_3), shown4 = shown_position(panel.lineEdit_4);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(shown3[k], at(model, 1)[k], 1e-4);
      EXPECT_NEAR(shown4[k], last[k], 1e-4);
    }
  }
  EXPECT_EQ(warnings(), "");
}

// A point becomes a space position only at three numbers: with anything else in its box the
// user is told, the point stays what it was and nothing moves.
TEST_F(Geometry_panel, a_space_position_needs_three_numbers_in_its_box_and_is_refused_otherwise) {
  QV::Model& model = two_molecules();
  Panel_geometry& panel = open();
  pick(model, 1);
  pick(model, 5);
  const std::vector<Vec> before = all(model);
  const std::string refusal = "a position is three finite numbers, x y z.";
  for (const char* text : {"", "1 2", "letters", "1 2 3 4", "nan 1 1", "1e999 0 0"}) {
    SCOPED_TRACE(text);
    const int said = warned(refusal);
    panel.lineEdit_4->setText(text);
    focus(panel.comboBox_4);
    panel.comboBox_4->setCurrentText("Space position");
    EXPECT_EQ(warned(refusal), said + 1) << warnings();
    EXPECT_EQ(plain(panel.comboBox_4->currentText()), "Atom");
    expect_shows(panel, model, {1, 5});
    // The last point is still the atom: a step moves its molecule, not a place in space.
    const double d = distance(at(model, 1), at(model, 5));
    panel.toolButton_Distance_plus->click();
    EXPECT_NEAR(distance(at(model, 1), at(model, 5)), d + 0.1, 1e-9);
    panel.toolButton_Distance_minus->click();
    expect_unmoved(model, before, {0, 1, 2, 3, 4, 5, 6});
  }
}

// The points are numbers of atoms of the model they were picked in: once another model is
// current (File > New, File > Open, the window of the current one closed), no box goes on showing
// them, and a value typed can not move the new model's atoms of those numbers. The points start
// over as in a new panel.
TEST_F(Geometry_panel, after_another_model_becomes_current_no_box_shows_the_points_of_the_one_before) {
  const char* const peptide = "/usr/share/pymol/data/demo/pept.pdb";
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  const std::vector<Vec> file_atoms = file_positions(peptide);
  QV::Project& project = QV::Project::instance();
  QV::Model& first = two_molecules();
  Panel_geometry& panel = open();
  pick(first, 6);
  pick(first, 4);
  ASSERT_TRUE(panel.pushButton_Restrain->isEnabled());

  // File > New: a model without atoms, nothing to measure.
  QV::New_model("New").execute();
  settle();
  ASSERT_EQ(project.model_count(), 2);
  expect_empty_state(panel);
  EXPECT_EQ(panel.doubleSpinBox_Distance->value(), 0);
  EXPECT_FALSE(panel.pushButton_Restrain->isEnabled());
  EXPECT_EQ(panel.spinBox_3->value(), 2);
  EXPECT_EQ(panel.spinBox_4->value(), 3);
  // Its window closed: the first model again, with the points of a new panel.
  close_current_window();
  ASSERT_EQ(&project.current_model(), &first);
  expect_shows(panel, first, {2, 3});

  // File > Open: the file's atoms 2 and 3, as a new panel measures them, not the first model's
  // picks.
  pick(first, 6);
  pick(first, 4);
  QV::Model& read = open_copy(peptide);
  ASSERT_EQ(read.atom_count(), static_cast<int>(file_atoms.size()));
  EXPECT_NEAR(panel.doubleSpinBox_Distance->value(), distance(file_atoms[2], file_atoms[3]), 1e-3);
  expect_shows(panel, read, {2, 3});

  // Picks in the file, then its window closed: the first model is shown with its own points, not
  // with the numbers picked in the file.
  pick(read, 5);
  pick(read, 0);
  expect_shows(panel, read, {5, 0});
  close_current_window();
  ASSERT_EQ(&project.current_model(), &first);
  expect_shows(panel, first, {2, 3});

  // A kernel drawn over the model in view replaces its atoms: the points start over too.
  fs::copy(fs::path(KM_SOURCE_DIR) / "data/Kernels", root() + "data/Kernels",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  pick(first, 6);
  pick(first, 4);
  std::unique_ptr<QV::Panel_free_drawing> drawing(&QV::Panel_free_drawing::instance());
  drawing->toolButton_Benzene->click();
  settle();
  ASSERT_EQ(first.atom_count(), 12);
  expect_shows(panel, first, {2, 3});
}

// A mass-centre point names a molecule, not a place in the model's list: when the molecules are
// numbered anew (a molecule before it deleted, molecules joined by a bond and detected again), the
// point follows its molecule; when its molecule is gone the point measures nothing and the user is
// told, and no value of another molecule is shown.
TEST_F(Geometry_panel, a_mass_centre_point_follows_its_molecule_when_the_molecules_are_numbered_anew) {
  QV::Module_free_drawing::instance().install();
  const auto trigger = [](const char* item) {
    QAction* a = QV::Qt_interface::find_action(item);
    ASSERT_NE(a, nullptr) << item;
    a->trigger();
    settle();
  };
  // Four molecules of two like atoms each, so that a mass centre is the mean of its atoms'
  // positions whatever their masses.
  const auto four_pairs = [](QV::Model& model) {
    QV::Default_builder builder;
    const struct {
      const char* element;
      double x, y, z;
    } atoms[] = {{"N", 0, 0, 0},   {"N", 1.1, 0, 0},   {"O", 5, 1, 0},  {"O", 5, 2.2, 0.3},
                 {"H", 9, -2, 1},  {"H", 9.7, -2, 1},  {"Cl", 14, 3, -1}, {"Cl", 14, 3, 1}};
    for (const auto& a : atoms) builder.add_atom(model, QV::Element(a.element)).set_position(a.x, a.y, a.z);
    for (int m = 0; m < 4; ++m) {
      QV::Molecule& molecule = builder.add_molecule(model);
      molecule.add_atom(model.atom(2 * m));
      molecule.add_atom(model.atom(2 * m + 1));
      builder.add_bond(model, model.atom(2 * m), model.atom(2 * m + 1), QV::Order(QV::Order::Single));
    }
    model.kit().views().renew_visuals();
    settle();
  };
  const auto delete_atoms = [trigger](QV::Model& model, std::vector<int> which) {
    for (int i : which) model.kit().selection().select_atom(model.atom(i), true);
    trigger("&Delete atoms");
  };
  struct Route {
    const char* name;
    std::function<void(QV::Model&)> change;
  };
  const std::vector<Route> routes = {
      {"Edit > Delete atoms of the molecule before both", [&](QV::Model& m) { delete_atoms(m, {0, 1}); }},
      {"Edit > Delete atoms of the first measured molecule", [&](QV::Model& m) { delete_atoms(m, {2, 3}); }},
      {"Edit > Delete atoms of the second measured molecule", [&](QV::Model& m) { delete_atoms(m, {4, 5}); }},
      {"Edit > Delete atoms of one atom of the second measured molecule",
       [&](QV::Model& m) { delete_atoms(m, {4}); }},
      {"Build > Detect molecules after a bond joins the first measured molecule to the one before",
       [&](QV::Model& m) {
         QV::Default_builder().add_bond(m, m.atom(1), m.atom(2), QV::Order(QV::Order::Single));
         trigger("Detect molecules");
       }},
      {"Build > Detect molecules after a bond joins the first molecule to the last",
       [&](QV::Model& m) {
         QV::Default_builder().add_bond(m, m.atom(0), m.atom(7), QV::Order(QV::Order::Single));
         trigger("Detect molecules");
       }},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    QV::New_model("Pairs").execute();
    settle();
    QV::Model& model = QV::Project::instance().current_model();
    four_pairs(model);
    // The measured molecules 1 and 2, by their atoms.
    std::vector<std::vector<const QV::Atom*>> measured(2);
    for (int k = 0; k < 2; ++k) measured[k] = {&model.atom(2 * (k + 1)), &model.atom(2 * (k + 1) + 1)};
    Panel_geometry& panel = open();
    QSpinBox* const ids[2] = {panel.spinBox_3, panel.spinBox_4};
    QComboBox* const types[2] = {panel.comboBox_3, panel.comboBox_4};
    for (int k = 0; k < 2; ++k) {
      focus(ids[k]);
      ids[k]->setValue(k + 1);
      focus(types[k]);
      types[k]->setCurrentText("Mass center");
    }
    ASSERT_TRUE(panel.stackedWidget->isEnabled());
    window().warn->clear();

    route.change(model);
    panel.renew();

    // Where each measured molecule is now: the molecule of the model that holds its atoms that are
    // left, and nothing else; none when its atoms went or another molecule took them in.
    std::vector<const QV::Atom*> living;
    for (int i = 0; i < model.atom_count(); ++i) living.push_back(&model.atom(i));
    int place[2] = {-1, -1};
    Vec centre[2] = {};
    for (int k = 0; k < 2; ++k) {
      std::vector<const QV::Atom*> left;
      for (const QV::Atom* a : measured[k])
        if (std::find(living.begin(), living.end(), a) != living.end()) left.push_back(a);
      for (int j = 0; j < model.molecule_count() && !left.empty(); ++j) {
        const QV::Molecule& molecule = model.molecule(j);
        std::vector<const QV::Atom*> members;
        for (int a = 0; a < molecule.atom_count(); ++a) members.push_back(&molecule.atom(a));
        std::vector<const QV::Atom*> sorted_left = left;
        std::sort(members.begin(), members.end());
        std::sort(sorted_left.begin(), sorted_left.end());
        if (members == sorted_left) place[k] = j;
      }
      for (const QV::Atom* a : left)
        for (int c = 0; c < 3; ++c) centre[k][c] += (c == 0 ? a->x() : c == 1 ? a->y() : a->z()) / left.size();
    }
    const std::string said = warnings();
    const auto times_said = [&said](const std::string& text) {
      int n = 0;
      for (std::size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1)) ++n;
      return n;
    };
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(plain(types[k]->currentText()), "Mass center");
      const std::string told = "Geometry point " + std::to_string(k + 3) + " was the mass center of molecule " +
                               std::to_string(k + 1) + ", which is gone";
      if (place[k] >= 0) {
        EXPECT_EQ(QV::Project::instance().tools().geometry().point_number(k + 2), place[k]);
        EXPECT_EQ(ids[k]->value(), place[k]);
        EXPECT_EQ(times_said(told), 0) << said;
      } else {
        EXPECT_EQ(QV::Project::instance().tools().geometry().point_number(k + 2), -1);
        EXPECT_EQ(times_said(told), 1) << said;
      }
    }
    if (place[0] >= 0 && place[1] >= 0) {
      EXPECT_TRUE(panel.stackedWidget->isEnabled());
      EXPECT_NEAR(panel.doubleSpinBox_Distance->value(), distance(centre[0], centre[1]), 1e-7);
    } else {
      expect_empty_state(panel);
      EXPECT_EQ(panel.doubleSpinBox_Distance->value(), 0);
    }
    // Said once, not at every renewal.
    EXPECT_EQ(said.find("times)"), std::string::npos) << said;
    panel.renew();
    EXPECT_EQ(warnings(), said);
    close_current_window();
  }
}

// A molecule dragged in the 3D view (moved with Ctrl, turned without) is measured where it went.
TEST_F(Geometry_panel, a_molecule_dragged_in_the_view_is_measured_where_it_went) {
  QV::Model& model = two_molecules();
  Panel_geometry& panel = open();
  pick(model, 3);
  pick(model, 6);
  QV::Selection& selection = model.kit().selection();
  selection.select_atom(model.atom(5), true);
  auto* model_window = dynamic_cast<QV::Model_RM_window*>(window().current_window_widget());
  ASSERT_NE(model_window, nullptr);
  QV::Model_RM_widget& view = *model_window->first_view();
  view.fit_to_screen();
  settle();
  for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::NoModifier)}) {
    SCOPED_TRACE(modifiers == Qt::NoModifier ? "turned" : "moved");
    const double was = distance(at(model, 3), at(model, 6));
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(50, 50), Qt::RightButton, Qt::RightButton, modifiers);
    QApplication::sendEvent(&view, &press);
    QMouseEvent move(QEvent::MouseMove, QPoint(90, 70), Qt::NoButton, Qt::RightButton, modifiers);
    QApplication::sendEvent(&view, &move);
    settle();
    ASSERT_GT(std::fabs(distance(at(model, 3), at(model, 6)) - was), 1e-3) << "the drag moved nothing";
    expect_shows(panel, model, {3, 6});
  }
}

// How many pixels of the widget, as it is drawn, have the colour (give or take the smoothing of
// the letters' edges).
int pixels_of(QWidget& widget, const QColor& colour) {
  const QImage image = widget.grab().toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 30) ++n;
    }
  return n;
}

// Under the program's style sheet the IDs are drawn in the colour the renewal gives them: those
// of the points in use in the valid colour, in every mode.
TEST_F(Geometry_panel, the_ids_of_the_points_in_use_are_drawn_in_the_valid_colour) {
  qApp->setStyleSheet(QV::main_style_sheet);
  QV::Model& model = two_molecules();
  Panel_geometry& panel = open();
  const QColor valid(0, 0, 0), invalid(150, 150, 100);
  QSpinBox* const rows[4] = {panel.spinBox_1, panel.spinBox_2, panel.spinBox_3, panel.spinBox_4};
  struct Mode {
    QRadioButton* button;
    int first_used;  // the rows from here on are in use
  };
  for (const Mode& m : {Mode{panel.radioButton_Dihedral_angle, 0}, Mode{panel.radioButton_Angle, 1},
                        Mode{panel.radioButton_Distance, 2}, Mode{panel.radioButton_Angle, 1}}) {
    SCOPED_TRACE(plain(m.button->text()));
    m.button->click();
    for (int i : {0, 1, 2, 3}) pick(model, i);
    settle();
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      const bool used = k >= m.first_used;
      ASSERT_EQ(rows[k]->palette().color(QPalette::Text), used ? valid : invalid);
      if (used) {
        EXPECT_EQ(pixels_of(*rows[k], invalid), 0);
        EXPECT_GT(pixels_of(*rows[k], valid), 0);
      } else {
        EXPECT_GT(pixels_of(*rows[k], invalid), 0);
      }
    }
  }
  qApp->setStyleSheet("");
}

}  // namespace
