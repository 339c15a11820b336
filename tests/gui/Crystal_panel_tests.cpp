/*
 * Tests the crystal-building panel against models made in each test: typed cell lengths, angles,
 * lattice vectors and copy counts, fractional-to-Cartesian conversion, replication, refusal of bad
 * values, and the cell written to files and read back. SetUp installs the crystal builder
 * prototype after the chemistry starts, and TearDown deletes the panel singleton so every test
 * gets a new one. Edits are committed as a user commits them, through editingFinished, a Return
 * key press or a focus-out event. The panel passes them to the model kit's Crystal_builder and
 * Box_impl, which the tests read directly. Expected values come from a minimum-image distance,
 * Gemmi run through the system Python, and the cell line of saved files.
 */
#include "Chemistry_shell.h"

#include "Analyse_calculations.h"
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Crystal_builder_impl.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box_impl.h"
#include "Model/Crystal_builder.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/New_model.h"
#include "Panel_build_crystal.h"
#include "Main_window.h"
#include "Project/Project.h"
#include "Storable/Storable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <map>
#include <string>
#include <vector>

namespace {

using QV::Panel_build_crystal;

class Crystal_panel : public km_test::Chemistry_shell {
 protected:
  void SetUp() override {
    Chemistry_shell::SetUp();
    QV::install_crystal_builder_prototype();
  }
  void TearDown() override {
    // The panel is deleted before the base teardown so it does not survive into the next test.
    delete Panel_build_crystal::existing();
    Chemistry_shell::TearDown();
  }

  static QV::Model& new_model() {
    QV::New_model command("Crystal");
    command.execute();
    return QV::Project::instance().current_model();
  }
  static void add_atom(QV::Model& model, const char* element, double x, double y, double z) {
    QV::Default_builder builder;
    builder.add_atom(model, QV::Element(element)).set_position(x, y, z);
  }
  // Types into the field and leaves it, as the user does.
  static void enter(QLineEdit* field, const char* text) {
    field->setText(text);
    // QLineEdit::setText does not emit editingFinished, so the signal is emitted by hand to reach
    // the panel's handler.
    emit field->editingFinished();
  }
  // Returns the text of the main window's warning pane, where the refused-angle test expects the
  // panel's message.
  std::string warnings() const { return window().warn->toPlainText().toStdString(); }
  static int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    // The search restarts one character past each hit, so overlapping occurrences each count:
    // "aaa" holds "aa" twice.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  static const QV::Box_impl& box(QV::Model& model) { return model.kit().box(); }
};

// The minimum-image distance in a cubic cell of edge L.
double periodic_distance(const QV::Atom& a, const QV::Atom& b, double L) {
  double d2 = 0;
  for (double d : {a.x() - b.x(), a.y() - b.y(), a.z() - b.z()}) {
    // Subtracts the nearest whole number of edges. With L = 16.92, a separation of 15 becomes 15 -
    // 16.92 = -1.92.
    d -= L * std::round(d / L);
    d2 += d * d;
  }
  return std::sqrt(d2);
}

TEST_F(Crystal_panel, rock_salt_from_its_conventional_cell_in_fractional_coordinates) {
  QV::Model& model = new_model();
  // The conventional rock-salt cell: sodium on the face-centred lattice, chloride shifted by a/2.
  const double na[4][3] = {{0, 0, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}};
  for (const auto& f : na) {
    add_atom(model, "Na", f[0], f[1], f[2]);
    // Chloride takes x + 0.5 wrapped into [0, 1), so 0.5 becomes 0. The eight atoms stay in
    // fractional coordinates until the button below converts them.
    add_atom(model, "Cl", std::fmod(f[0] + 0.5, 1.0), f[1], f[2]);
  }
  Panel_build_crystal& panel = Panel_build_crystal::instance();
  panel.show_panel();
  ASSERT_EQ(panel.comboBox_Crystal_system->currentText().toStdString(), "Cubic");
  enter(panel.lineEdit_mod_a, "5.64");
  // In a cubic cell, entering a copies it to b.
  EXPECT_EQ(panel.lineEdit_mod_b->text().toStdString(), "5.64");
  panel.checkBox_Elaborated->setChecked(true);
  // Elaborated must make the conversion button visible within the panel before it is clicked.
  ASSERT_TRUE(panel.pushButton_From_Fractional_to_Cartesian->isVisibleTo(&panel));
  panel.pushButton_From_Fractional_to_Cartesian->click();
  enter(panel.lineEdit_a_copies, "3");
  // Entering 3 copies replicates at once: 8 atoms times 3 x 3 x 3 cells gives 216, and the same
  // count spreads to c.
  ASSERT_EQ(model.atom_count(), 216);
  EXPECT_EQ(panel.lineEdit_c_copies->text().toStdString(), "3");
  // Apply turns the replicated block into the cell itself. Each edge becomes 3 * 5.64 = 16.92, and
  // the copy count returns to 1.
  panel.pushButton_Apply->click();

  const double L = 3 * 5.64;
  for (const QV::Vector_3D* v : {&box(model).a(), &box(model).b(), &box(model).c()})
    EXPECT_NEAR(std::sqrt(v->x() * v->x() + v->y() * v->y() + v->z() * v->z()), L, 1e-9);
  EXPECT_EQ(panel.lineEdit_a_copies->text().toStdString(), "1");
  for (int i = 0; i < model.atom_count(); ++i) {
    const QV::Atom& a = model.atom(i);
    int unlike = 0, like_near = 0;
    for (int j = 0; j < model.atom_count(); ++j) {
      if (i == j) continue;
      const double d = periodic_distance(a, model.atom(j), L);
      // Nearest pairs sit at a/2 = 2.82, so anything closer than 2.8 would be a copy laid on
      // another atom.
      ASSERT_GT(d, 2.8) << i << " " << j;  // no overlapping copies
      // In rock salt, each ion's six nearest neighbours at a/2 are of the other element; like ions
      // are first met at a/√2 ≈ 3.99.
      if (std::fabs(d - 5.64 / 2) < 1e-6) (a.element() == model.atom(j).element() ? like_near : unlike)++;
    }
    EXPECT_EQ(unlike, 6) << "atom " << i;
    EXPECT_EQ(like_near, 0) << "atom " << i;
  }

  // The cell made here is the model's periodic box: it goes into the files and comes back.
  for (const char* name : {"Work/NaCl.qvl", "Work/NaCl.pdb"}) {
    SCOPED_TRACE(name);
    const std::string file = root() + name;
    ASSERT_TRUE(model.save(file.c_str(), "auto detect"));
    // A fresh clone of the Model prototype is owned here and deleted after the checks, so reading
    // the file never touches the model that was saved.
    QV::Model& back = *QV::prototype<QV::Model>().clone();
    back.load_replacing(file.c_str(), "auto detect");
    EXPECT_EQ(back.atom_count(), 216);
    EXPECT_TRUE(back.kit().boundary_conditions().is_periodic());
    const QV::Box& cell = back.kit().box();
    for (double length : {cell.a_length(), cell.b_length(), cell.c_length()}) EXPECT_NEAR(length, L, 1e-9);
    for (double angle : {cell.alpha(), cell.beta(), cell.gamma()}) EXPECT_NEAR(angle, 90, 1e-9);
    delete &back;
  }
}

// Gemmi's orthogonalisation of the fractional point in the cell, run by the system's Python.
std::vector<double> gemmi_cartesian(const double cell[6], const double f[3]) {
  char command[512];
  // %.17g prints each double with enough digits to reproduce it exactly, and repr does the same
  // for Python's floats on the way back.
  std::snprintf(command, sizeof command,
                "/usr/bin/python3 -c \"import gemmi; p = gemmi.UnitCell(%.17g, %.17g, %.17g, %.17g, %.17g, %.17g)"
                ".orthogonalize(gemmi.Fractional(%.17g, %.17g, %.17g)); print(repr(p.x), repr(p.y), repr(p.z))\"",
                cell[0], cell[1], cell[2], cell[3], cell[4], cell[5], f[0], f[1], f[2]);
  // The result starts as NaN and is reset to NaN when the pipe cannot open or three numbers cannot
  // be read. The caller's isfinite check then reports that Gemmi gave no answer.
  std::vector<double> out(3, NAN);
  FILE* pipe = popen(command, "r");
  if (!pipe) return out;
  if (std::fscanf(pipe, "%lf %lf %lf", &out[0], &out[1], &out[2]) != 3) out.assign(3, NAN);
  pclose(pipe);
  return out;
}

TEST_F(Crystal_panel, a_triclinic_cell_turns_fractional_coordinates_into_gemmis_cartesian_ones) {
  QV::Model& model = new_model();
  // Includes components outside [0, 1), such as -0.4 and 1.5. Gemmi's answer is the plain linear
  // map, so they must be converted as given, not wrapped into the cell.
  const double fractional[3][3] = {{0.1, 0.2, 0.3}, {0.75, -0.4, 0.95}, {1.5, 0.5, -0.25}};
  for (const auto& f : fractional) add_atom(model, "C", f[0], f[1], f[2]);
  Panel_build_crystal& panel = Panel_build_crystal::instance();
  panel.checkBox_Elaborated->setChecked(true);
  panel.comboBox_Crystal_system->setCurrentText("Triclinic");
  const char* texts[6] = {"5.1", "6.3", "7.2", "78.3", "95.4", "104.7"};
  QLineEdit* fields[6] = {panel.lineEdit_mod_a, panel.lineEdit_mod_b, panel.lineEdit_mod_c,
                          panel.lineEdit_alpha, panel.lineEdit_beta,  panel.lineEdit_gamma};
  for (int i = 0; i < 6; ++i) enter(fields[i], texts[i]);
  // Empty warnings show that these angles give an accepted triclinic cell.
  EXPECT_TRUE(warnings().empty()) << warnings();
  panel.pushButton_From_Fractional_to_Cartesian->click();

  const double cell[6] = {5.1, 6.3, 7.2, 78.3, 95.4, 104.7};
  for (int i = 0; i < 3; ++i) {
    const std::vector<double> expected = gemmi_cartesian(cell, fractional[i]);
    ASSERT_TRUE(std::isfinite(expected[0])) << "gemmi did not answer";
    // Agreement to 1e-9 requires the panel to use the same orthogonalisation as Gemmi, not merely
    // an equivalent orientation.
    EXPECT_NEAR(model.atom(i).x(), expected[0], 1e-9);
    EXPECT_NEAR(model.atom(i).y(), expected[1], 1e-9);
    EXPECT_NEAR(model.atom(i).z(), expected[2], 1e-9);
  }
}

TEST_F(Crystal_panel, angles_that_admit_no_cell_are_refused_with_the_message_and_right_angles_kept) {
  QV::Model& model = new_model();
  add_atom(model, "C", 0, 0, 0);
  Panel_build_crystal& panel = Panel_build_crystal::instance();
  panel.comboBox_Crystal_system->setCurrentText("Triclinic");
  enter(panel.lineEdit_mod_a, "10");
  enter(panel.lineEdit_mod_b, "11");
  enter(panel.lineEdit_mod_c, "12");
  const struct {
    const char *alpha, *beta, *gamma;
  } refused[] = {{"130", "130", "130"}, {"100", "30", "40"}, {"0", "90", "90"}, {"180", "90", "90"}, {"-60", "90", "90"}};
  for (const auto& angles : refused) {
    window().warn->clear();
    panel.lineEdit_alpha->setText(angles.alpha);
    panel.lineEdit_beta->setText(angles.beta);
    // Alpha and beta are only typed. Confirming gamma makes the panel judge all three together.
    enter(panel.lineEdit_gamma, angles.gamma);
    // The message must appear exactly once per refused set, compared as the panel writes it.
    EXPECT_EQ(occurrences(warnings(), "Alpha, beta and gamma should be less than sum of two others and greater then 0."), 1)
        << angles.alpha << " " << angles.beta << " " << angles.gamma << ": " << warnings();
    QV::Crystal_builder& builder = model.kit().crystal_builder();
    // A refused set leaves the builder at right angles with c untouched, and the alpha field shows
    // 90 again.
    for (double angle : {builder.alpha(), builder.beta(), builder.gamma()}) EXPECT_NEAR(angle, 90, 1e-9);
    EXPECT_NEAR(builder.length_c(), 12, 1e-9);
    EXPECT_TRUE(std::isfinite(box(model).c().z()));
    EXPECT_EQ(panel.lineEdit_alpha->text().toStdString(), "90");
  }
}

TEST_F(Crystal_panel, showing_the_panel_and_moving_atoms_leave_a_cell_that_fits_the_system_exactly_as_it_was) {
  QV::Model& model = new_model();
  add_atom(model, "C", 1, 2, 3);
  // The edge has many digits, so a round trip through the six-digit text shown in the fields would
  // change the box.
  const double edge = 12.3456789012345;
  model.kit().crystal_builder().set_lattice_parameters(edge, edge, edge, 90, 90, 90);
  const double before[3] = {box(model).a().x(), box(model).b().y(), box(model).c().z()};
  Panel_build_crystal& panel = Panel_build_crystal::instance();
  panel.show_panel();
  model.atom(0).set_position(2, 2, 2);
  model.kit().notify(QV::Model_event::moved);
  enter(panel.lineEdit_mod_b, panel.lineEdit_mod_b->text().toStdString().c_str());  // left as shown
  // Exact equality: showing the panel, the move notice, and re-entering the rounded text "12.3457"
  // must all leave the stored edge untouched.
  EXPECT_EQ(box(model).a().x(), before[0]);
  EXPECT_EQ(box(model).b().y(), before[1]);
  EXPECT_EQ(box(model).c().z(), before[2]);
  EXPECT_EQ(panel.lineEdit_mod_a->text().toStdString(), "12.3457");

  // A 20 x 30 x 40 cell stays as it is, shown as orthorhombic.
  model.kit().crystal_builder().set_lattice_parameters(20, 30, 40, 90, 90, 90);
  // The change notice makes the panel read the new cell and pick the system that fits it.
  model.kit().notify(QV::Model_event::changed);
  EXPECT_DOUBLE_EQ(model.kit().crystal_builder().length_b(), 30);
  EXPECT_DOUBLE_EQ(model.kit().crystal_builder().length_c(), 40);
  EXPECT_EQ(panel.comboBox_Crystal_system->currentText().toStdString(), "Orthorhombic");
  // Choosing a system is the user's edit of the cell: "Cubic" makes it a 20 A cube.
  panel.comboBox_Crystal_system->setCurrentText("Cubic");
  EXPECT_DOUBLE_EQ(model.kit().crystal_builder().length_b(), 20);
  EXPECT_DOUBLE_EQ(model.kit().crystal_builder().length_c(), 20);
}

// The cell a file gives, as the box line of the native file or the CRYST1 record holds it.
std::vector<double> saved_cell(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::vector<double> cell;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    // Only the first line keyed @Box or CRYST1 is read, taking up to six numbers after the key. A
    // file without one gives an empty vector, and a short line gives fewer values.
    if (key == "@Box" || key == "CRYST1") {
      double v = 0;
      for (int i = 0; i < 6 && words >> v; ++i) cell.push_back(v);
      break;
    }
  }
  return cell;
}

// A crystal saved, opened again and saved again with the panel shown keeps its own cell: showing
// the panel, or opening a crystal while it is shown, changes no model.
TEST_F(Crystal_panel, showing_the_panel_on_an_opened_crystal_keeps_its_cell_and_shows_its_system) {
  QV::Model& model = new_model();
  add_atom(model, "C", 0, 0, 0);
  add_atom(model, "O", 1.2, 0, 0);
  Panel_build_crystal& panel = Panel_build_crystal::instance();
  panel.show_panel();
  panel.comboBox_Crystal_system->setCurrentText("Triclinic");
  const char* texts[6] = {"5.1", "6.3", "7.7", "80", "95", "105"};
  QLineEdit* fields[6] = {panel.lineEdit_mod_a, panel.lineEdit_mod_b, panel.lineEdit_mod_c,
                          panel.lineEdit_alpha, panel.lineEdit_beta,  panel.lineEdit_gamma};
  for (int i = 0; i < 6; ++i) enter(fields[i], texts[i]);
  enter(panel.lineEdit_a_copies, "2");
  panel.pushButton_Apply->click();
  // Two copies along each axis followed by Apply double the typed lengths: 5.1, 6.3 and 7.7 become
  // 10.2, 12.6 and 15.4.
  const double triclinic[6] = {10.2, 12.6, 15.4, 80, 95, 105};
  // Deleted so the loop below starts with no panel at all.
  delete Panel_build_crystal::existing();

  // Hand-written: an orthorhombic cell.
  const std::string written = root() + "Work/box.pdb";
  {
    std::ofstream out(written);
    // One carbon in a 10 x 12 x 14 right-angled cell, in fixed PDB columns.
    out << "CRYST1   10.000   12.000   14.000  90.00  90.00  90.00 P 1           1\n"
           "ATOM      1  C   UNK     1       1.000   1.000   1.000  1.00  0.00           C\n"
           "END\n";
  }
  const double orthorhombic[6] = {10, 12, 14, 90, 90, 90};
  const struct {
    const char* file;
    const double* cell;
    const char* system;
  } cases[] = {{"Work/triclinic.qvl", triclinic, "Triclinic"},
               {"Work/triclinic.pdb", triclinic, "Triclinic"},
               {"Work/box.pdb", orthorhombic, "Orthorhombic"}};
  // Each file is opened twice: first with no panel, then after the panel has been shown, which is
  // the case where the panel must not alter the opened model.
  for (bool panel_first : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.file) + (panel_first ? ", opened with the panel shown" : ""));
      const std::string file = root() + c.file;
      // The hand-written file is opened as written. The others are saved afresh from the triclinic
      // model each time.
      if (file != written) {
        ASSERT_TRUE(model.save(file.c_str(), "auto detect"));
      }
      if (panel_first) Panel_build_crystal::instance().show_panel();
      QV::Model& opened = new_model();
      opened.kit().storable().open(file.c_str(), "auto detect");
      opened.kit().notify(QV::Model_event::changed);
      Panel_build_crystal& shown = Panel_build_crystal::instance();
      shown.show_panel();
      EXPECT_EQ(shown.comboBox_Crystal_system->currentText().toStdString(), c.system);
      // QString::number gives "15.4" and "14", the length as the field must show it.
      EXPECT_EQ(shown.lineEdit_mod_c->text().toStdString(), QString::number(c.cell[2]).toStdString());
      // The file is saved again with the same extension, so each case is written in the format it
      // was read from.
      const std::string again = root() + "Work/again" + file.substr(file.rfind('.'));
      ASSERT_TRUE(opened.save(again.c_str(), "auto detect"));
      const std::vector<double> cell = saved_cell(again);
      ASSERT_GE(cell.size(), 3u);
      for (std::size_t i = 0; i < cell.size(); ++i) EXPECT_NEAR(cell[i], c.cell[i], 2e-3) << i;
      delete Panel_build_crystal::existing();
    }
}
TEST_F(Crystal_panel, copy_fields_that_hold_no_count_keep_the_present_counts) {
  QV::Model& model = new_model();
  add_atom(model, "Ar", 0, 0, 0);
  Panel_build_crystal& panel = Panel_build_crystal::instance();
  panel.checkBox_same_abc->setChecked(false);
  panel.lineEdit_a_copies->setText("2");
  panel.lineEdit_b_copies->setText("");
  // Only c is confirmed, and that edit reads every copy field. The unconfirmed 2 in a counts,
  // while the blank b keeps the present count of 1 and gets it written back.
  enter(panel.lineEdit_c_copies, "3");
  QV::Crystal_builder& builder = model.kit().crystal_builder();
  EXPECT_EQ(builder.copies_a(), 2);
  EXPECT_EQ(builder.copies_b(), 1);
  EXPECT_EQ(builder.copies_c(), 3);
  // 2 * 1 * 3 cells of one argon atom give 6 atoms.
  EXPECT_EQ(model.atom_count(), 6);
  EXPECT_EQ(panel.lineEdit_b_copies->text().toStdString(), "1");
  EXPECT_TRUE(warnings().empty()) << warnings();
  // The copies are selected; entering the same counts again only selects them again.
  int selected = 0;
  for (int i = 0; i < model.atom_count(); ++i) selected += model.atom(i).kit().is_selected();
  EXPECT_EQ(selected, 5);
}

// The user confirms a field with Return or leaves it for another.
void press_return(QLineEdit* field) {
  // The event is sent straight to the field, so the key reaches it without focus or a shown
  // window.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(field, &press);
}
void leave(QLineEdit* field) {
  // Delivers a Tab focus-out directly, the same path a user takes by leaving the field.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(field, &out);
}

TEST_F(Crystal_panel, a_refused_value_goes_back_to_the_value_in_use_says_why_and_is_never_applied_later) {
  QV::Model& model = new_model();
  add_atom(model, "C", 0, 0, 0);
  Panel_build_crystal& panel = Panel_build_crystal::instance();
  panel.comboBox_Crystal_system->setCurrentText("Triclinic");
  enter(panel.lineEdit_mod_a, "10");
  enter(panel.lineEdit_mod_b, "11");
  enter(panel.lineEdit_mod_c, "12");
  enter(panel.lineEdit_beta, "95");
  QV::Crystal_builder& builder = model.kit().crystal_builder();
  // Each row refuses a value in one field and names the text that must come back. Lengths, the
  // angle and the copy count are each tried through Return or focus-out.
  const struct {
    QLineEdit* field;
    const char* typed;
    const char* kept;
    void (*confirm)(QLineEdit*);
  } cases[] = {
      {panel.lineEdit_mod_a, "2000", "10", press_return}, {panel.lineEdit_mod_a, "1e9", "10", leave},
      {panel.lineEdit_mod_c, "1000.5", "12", press_return},   {panel.lineEdit_beta, "200", "95", leave},
      {panel.lineEdit_a_copies, "0", "1", press_return},  {panel.lineEdit_a_copies, "101", "1", leave},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Cleared so the check finds this refusal's message, not an earlier one.
    window().status_label->clear();
    c.field->setText(c.typed);
    c.confirm(c.field);
    EXPECT_EQ(c.field->text().toStdString(), c.kept);
    const std::string status = window().status_label->text().toStdString();
    EXPECT_NE(status.find(std::string(c.typed) + " is refused"), std::string::npos) << status;
    // The next accepted edit elsewhere takes nothing of the refused value.
    enter(panel.lineEdit_mod_b, "11.5");
    EXPECT_NEAR(builder.length_a(), 10, 1e-12);
    EXPECT_NEAR(builder.length_c(), 12, 1e-12);
    EXPECT_NEAR(builder.beta(), 95, 1e-9);
    EXPECT_NEAR(builder.length_b(), 11.5, 1e-12);
    // The product stays 1, so neither refused count, 0 or 101, reached the builder.
    EXPECT_EQ(builder.copies_a() * builder.copies_b() * builder.copies_c(), 1);
    EXPECT_EQ(model.atom_count(), 1);
    // Restores b to 11 so every row starts from the same cell.
    enter(panel.lineEdit_mod_b, "11");
  }
  // A refused value still in a field that was never left is not taken by another field's edit.
  panel.lineEdit_mod_a->setText("2000");
  enter(panel.lineEdit_mod_c, "13");
  EXPECT_NEAR(builder.length_a(), 10, 1e-12);
  EXPECT_NEAR(builder.length_c(), 13, 1e-12);
  // The unconfirmed 2000 is replaced by the length in use when c's edit is taken.
  EXPECT_EQ(panel.lineEdit_mod_a->text().toStdString(), "10");
  // Refusals are reported in the status label; the warning pane must stay empty.
  EXPECT_TRUE(warnings().empty()) << warnings();
}

TEST_F(Crystal_panel, the_lattice_vector_fields_show_signed_components_whole) {
  QV::Model& model = new_model();
  add_atom(model, "C", 0, 0, 0);
  // The window is shown so the fields get real widths, and processEvents below lets the layout
  // settle before they are measured.
  window().show();
  Panel_build_crystal& panel = Panel_build_crystal::instance();
  panel.show_panel();
  panel.comboBox_Crystal_system->setCurrentText("Triclinic");
  panel.checkBox_Elaborated->setChecked(true);
  model.kit().crystal_builder().set_lattice_parameters(10.5, 11.25, 12.125, 100.5, 95.75, 120.25);
  panel.update_panel();
  QCoreApplication::processEvents();
  int negative = 0;
  for (QLineEdit* field : {panel.lineEdit_ax, panel.lineEdit_ay, panel.lineEdit_az, panel.lineEdit_bx, panel.lineEdit_by,
                           panel.lineEdit_bz, panel.lineEdit_cx, panel.lineEdit_cy, panel.lineEdit_cz}) {
    const QString text = field->text();
    negative += text.startsWith('-');
    // The room inside the frame and the line edit's own margins.
    const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
    // room is the width left for text, and it must cover the pixel width of the whole string, sign
    // included.
    const int room = field->width() - 2 * frame - 4 - field->textMargins().left() - field->textMargins().right();
    EXPECT_GE(room, field->fontMetrics().horizontalAdvance(text))
        << field->objectName().toStdString() << " '" << text.toStdString() << "' in " << field->width() << " pixels";
  }
  EXPECT_GE(negative, 2);  // b and c lean back along x and y
}

TEST_F(Crystal_panel, a_lattice_vector_field_keeps_what_is_typed_into_it) {
  QV::Model& model = new_model();
  add_atom(model, "C", 0, 0, 0);
  Panel_build_crystal& panel = Panel_build_crystal::instance();
  panel.checkBox_Elaborated->setChecked(true);
  panel.comboBox_Crystal_system->setCurrentText("Triclinic");
  // These are typed without confirming; the box checks below require the panel to act on the
  // changed text alone.
  panel.lineEdit_ax->setText("5");
  panel.lineEdit_by->setText("6");
  panel.lineEdit_cz->setText("7");
  panel.lineEdit_cx->setText("");
  // "1." is a partial number, and the field must not rewrite it while the user is still typing.
  panel.lineEdit_cx->setText("1.");
  EXPECT_EQ(panel.lineEdit_cx->text().toStdString(), "1.");
  panel.lineEdit_cx->setText("1.0");
  EXPECT_EQ(panel.lineEdit_cx->text().toStdString(), "1.0");
  const QV::Vector_3D& c = box(model).c();
  EXPECT_NEAR(c.x(), 1, 1e-9);
  EXPECT_NEAR(c.z(), 7, 1e-9);
  // c = (1, 0, 7) gives |c| = √50 ≈ 7.07107. With a along x, cos β = 1/√50 ≈ 0.14142, so β ≈
  // 81.8699°.
  EXPECT_EQ(panel.lineEdit_mod_c->text().toStdString(), "7.07107");
  EXPECT_EQ(panel.lineEdit_beta->text().toStdString(), "81.8699");
}

// A cell of right angles typed turned 30 degrees about z in Full control is periodic along its own
// vectors: an oxygen 0.9425 of a from another is 1.15 A from it through the face, and the
// distribution of Analyse > RDF finds the pair there (in the bin from 1.1 A); wrapped along x and
// y it would be 9.5 A away.
TEST_F(Crystal_panel, a_turned_cell_typed_in_full_control_wraps_along_its_own_vectors) {
  QV::Model& model = new_model();
  const double t = 30 * M_PI / 180, c = std::cos(t), s = std::sin(t);
  add_atom(model, "O", 0, 0, 0);
  add_atom(model, "O", 0.9425 * 20 * c, 0.9425 * 20 * s, 0);
  Panel_build_crystal& panel = Panel_build_crystal::instance();
  panel.show_panel();
  panel.comboBox_Crystal_system->setCurrentText("Triclinic");
  panel.checkBox_Elaborated->setChecked(true);
  const double typed[9] = {20 * c, 20 * s, 0, -22 * s, 22 * c, 0, 0, 0, 24};
  QLineEdit* fields[9] = {panel.lineEdit_ax, panel.lineEdit_ay, panel.lineEdit_az, panel.lineEdit_bx, panel.lineEdit_by,
                          panel.lineEdit_bz, panel.lineEdit_cx, panel.lineEdit_cy, panel.lineEdit_cz};
  // Seventeen significant digits carry each typed component at full precision.
  for (int k = 0; k < 9; ++k) fields[k]->setText(QString::number(typed[k], 'g', 17));
  const QV::Box_impl& cell = box(model);
  // 20 sin 30° = 10 and -22 sin 30° = -11, so the vectors must be kept as typed, not turned back
  // onto the axes.
  ASSERT_NEAR(cell.a().y(), 10, 1e-9);
  ASSERT_NEAR(cell.b().x(), -11, 1e-9);
  EXPECT_NEAR(cell.gamma(), 90, 1e-9);
  // The cell has right angles yet must not count as rectangular, because its edges are turned off
  // the x and y axes.
  EXPECT_FALSE(cell.is_rectangular());
  // Periodicity follows the model box, so the RDF wraps along a, b and c rather than along x, y
  // and z.
  model.kit().boundary_conditions().use_model_box();
  model.atom(0).kit().set_selected(true);
  const QV::Rdf_histogram h = QV::rdf_histogram(model);
  EXPECT_EQ(h.pairs, 2);
  for (int k = 0; k < QV::Rdf_histogram::bin_count; ++k) EXPECT_EQ(h.bins[k], k == 11 ? 2 : 0) << "bin " << k;
}

}  // namespace
