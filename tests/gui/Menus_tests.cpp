/*
 * Drives the analyse, energy, edit, select and view menus of the main window on a real peptide and
 * protein read from installed PDB files. Each test checks what a command leaves behind: the Info
 * and Warn tabs, the status label, report files, and the model's atoms and visuals. The Menus
 * fixture installs the analyse and energy modules over the chemistry shell. Each test installs any
 * further modules it needs, loads a model through peptide_model or opens a file into the current
 * model, then fires actions by their menu texts. Helpers read the PDB columns directly, so results
 * can be compared with what the file itself says; tests that need the demo files skip when they
 * are absent.
 */
#include "Chemistry_shell.h"

#include "Atom/Atom.h"
#include "Atom/Atom_impl.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Molecule_impl.h"
#include "Atom_groups/Residue.h"
#include "Atom_groups/Residue_impl.h"
#include "ChemTools/Chemistry_start.h"
#include "ChemTools/Force_field.h"
#include "Geometry/Vector_3D_impl.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box_impl.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "Storable/Chemistry_link.h"
#include "Model/Model_interaction_factory.h"
#include "Module_analyse.h"
#include "Module_base.h"
#include "Module_edit.h"
#include "Module_energy.h"
#include "Module_view.h"
#include "Atom/Element.h"
#include "Model/Default_builder.h"
#include "Main_window.h"
#include "Model_RM_widget.h"
#include "Model_RM_window.h"
#include "Panel_optimize.h"
#include "Model/New_model.h"
#include "support/Rdf_reference.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Model/Visual_bond_composite.h"
#include "Render/OpenRM_atom.h"
#include "Render/OpenRM_bond.h"
#include "Render/OpenRM_scene.h"
#include "Project/Project.h"
#include "Dialog_choose.h"
#include "Failure_report.h"
#include "IO/User.h"
#include "Qt_interface.h"
#include "Storable/Storable.h"
#include "support/Installed.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QMessageBox>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <array>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using Vec3 = std::array<double, 3>;

// Only read: peptide_model copies it into the work folder before opening it.
const char* const peptide = "/usr/share/pymol/data/demo/pept.pdb";

// The shell with the analyse and energy menus installed, the shipped force fields and the
// display parameters of the model windows.
class Menus : public km_test::Chemistry_shell {
 protected:
  // The modules install after the base set-up, so the shell exists first; an exception from either
  // install becomes a fatal failure, and gtest then skips the test body.
  void SetUp() override {
    Chemistry_shell::SetUp();
    try {
      QV::Module_analyse::instance().install();
      QV::Module_energy::instance().install();
    } catch (...) {
      // Reports the text of the exception being handled rather than letting it escape into gtest.
      FAIL() << QV::failure_in_hand().c_str();
    }
  }
  void TearDown() override {
    Chemistry_shell::TearDown();
  }
  // The current model, read from the peptide of Debian's pymol-data.
  QV::Model& peptide_model() {
    QV::Model* model = nullptr;
    try {
      // current_model creates a model when the project has none (the Ad hoc test counts one after
      // calling it), so the file is always opened into the model the project holds as current.
      model = &QV::Project::instance().current_model();
      // A copy: nothing here may write where the package keeps its file.
      const std::string copy = root() + "Work/pept.pdb";
      // overwrite_existing lets a copy left in the same root by an earlier test be replaced rather
      // than fail the copy.
      fs::copy_file(peptide, copy, fs::copy_options::overwrite_existing);
      model->kit().storable().open(copy.c_str(), "auto detect");
    } catch (...) {
      // ADD_FAILURE records the reason and the rethrow ends the calling test; a fatal ASSERT
      // cannot be used here because the function returns a reference, not void.
      ADD_FAILURE() << QV::failure_in_hand().c_str();
      throw;
    }
    return *model;
  }
  // The Info tab shows HTML, where runs of blanks are one blank: compare with squeezed texts.
  std::string info() const { return squeezed(plain(window().info->toPlainText())); }
  // Collapses each run of blanks to its first blank: "a   b" becomes "a b". Other whitespace is
  // kept, so a blank after a newline survives.
  static std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text)
      if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    return out;
  }
  std::string warnings() const { return plain(window().warn->toPlainText()); }
  std::string status() const { return plain(window().status_label->text()); }
  // The texts of the message boxes the commands open, each answered with OK.
  std::vector<std::string> boxes;
  // Every dialog is answered with QDialog::Rejected; only message boxes add their text to boxes,
  // so a chooser is cancelled without leaving a record.
  void record_boxes() {
    answer_dialogs([this](QDialog& d) {
      if (auto* box = qobject_cast<QMessageBox*>(&d)) boxes.push_back(plain(box->text()));
      return int(QDialog::Rejected);
    });
  }
};

TEST_F(Menus, energy_and_gradient_of_a_real_peptide_reach_the_info_tab_and_the_status) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = peptide_model();
  // 107 atoms in the demo peptide; the count is checked again after Gradient.
  ASSERT_EQ(model.atom_count(), 107);
  // The PDB atoms carry no force-field types: Ad hoc lets the evaluation go on with defaults.
  trigger("&Ad hoc");
  // The global switch must be on after one press, which also shows it started off.
  ASSERT_TRUE(QV::ad_hoc);
  QAction* energy = QV::Qt_interface::find_action("&Energy");
  ASSERT_NE(energy, nullptr);
  EXPECT_EQ(energy->shortcut().toString().toStdString(), "Ctrl+E");
  energy->trigger();
  const std::string shown = info();
  EXPECT_EQ(warnings(), "") << "the energy command failed";
  ASSERT_NE(shown.find("Full"), std::string::npos) << shown;
  const auto line = shown.find("Energy ");
  ASSERT_NE(line, std::string::npos) << shown;
  double e = NAN;
  // sscanf parses the number right after the found "Energy "; a return of 1 means a value was
  // read, and the NAN start makes an unread value fail isfinite as well.
  ASSERT_EQ(std::sscanf(shown.c_str() + line, "Energy %lg kcal/mol", &e), 1) << shown;
  EXPECT_TRUE(std::isfinite(e)) << shown;
  EXPECT_NE(e, 0) << shown;
  EXPECT_NE(shown.find(" kcal/mol ", line), std::string::npos) << shown;
  EXPECT_NE(shown.find(" kJ/mol ", line), std::string::npos);
  EXPECT_NE(shown.find(" Hartrees ", line), std::string::npos);
  // The first " sec " (the timed terms) must come before the first "Energy " line.
  EXPECT_GT(shown.find("Energy "), shown.find(" sec ")) << "the terms come first, then the units";

  trigger("&Gradient");
  // rfind from position 0 is a prefix test: the status must start with "gradient ".
  EXPECT_EQ(status().rfind("gradient ", 0), 0u) << status();
  EXPECT_NE(status().find("   time "), std::string::npos);
  EXPECT_NE(info().find("gradient "), std::string::npos);
  EXPECT_EQ(model.atom_count(), 107) << "nothing to strip in a PDB file";
}

TEST_F(Menus, the_status_line_tells_nothing_of_another_model_once_the_current_model_changes) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  window().show();
  QV::Model& model = peptide_model();
  trigger("&Ad hoc");
  trigger("&Gradient");
  ASSERT_EQ(status().rfind("gradient ", 0), 0u) << status();
  QMdiSubWindow* peptide_window = window().MDI_panel->activeSubWindow();
  ASSERT_NE(peptide_window, nullptr);
  // A new model becomes current, and the status line is cleared with the change.
  QV::New_model("other").execute();
  ASSERT_NE(&QV::Project::instance().current_model(), &model);
  EXPECT_EQ(status(), "");
  // Back to the peptide: the line may not show what was said of the other model meanwhile.
  QV::User::instance().status("said of the other model");
  // Activating the peptide's sub-window makes its model current again, which must clear the line
  // once more.
  window().MDI_panel->setActiveSubWindow(peptide_window);
  ASSERT_EQ(&QV::Project::instance().current_model(), &model);
  EXPECT_EQ(status(), "");
}

TEST_F(Menus, gradient_of_a_model_without_atoms_says_so) {
  // Nothing has been opened, so the current model is empty and Gradient says so in the status
  // instead of computing.
  trigger("&Gradient");
  EXPECT_EQ(status(), "There are no atoms in the model.");
}

// Analyse > RDF in a cell that is not rectangular (80, 95, 105 degrees, smaller than the
// peptide) takes each pair's nearest image over the cell's lattice, as NumPy finds it by trying
// the lattice translations one by one.
TEST_F(Menus, rdf_in_a_triclinic_cell_agrees_with_numpy) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = peptide_model();
  ASSERT_TRUE(model.kit().box().set_lattice_parameters(12, 13, 14, 80, 95, 105));
  // The model box is made the periodic boundary; the analyses test shows RDF refusing with
  // "Periodic box should be defined." before both calls.
  model.kit().boundary_conditions().use_model_box();
  // Scans atom indices up to the first whose element symbol is C.
  int carbon = 0;
  while (carbon < model.atom_count() && std::string(model.atom(carbon).element().symbol()) != "C") ++carbon;
  ASSERT_LT(carbon, model.atom_count());
  // A single selected atom makes RDF pair its element with itself: C-C, as the status names it.
  model.atom(carbon).kit().set_selected(true);
  trigger("RDF");
  EXPECT_EQ(status(), "RDF of C-C pairs (by element: these atoms have no force-field type) saved in Report/RDF.xls");
  const int element = model.atom(carbon).element().number();
  km_test::expect_reference_rdf(model, element, element, root() + "Report/RDF.xls", root());
}

// A periodic cell with right angles turned 30 degrees about z, and the peptide with it, is the
// same periodic model: Ctrl+E gives the energy it had along the axes, and Analyse > RDF takes
// each pair's nearest image over the turned cell, as NumPy finds it.
TEST_F(Menus, a_cell_turned_with_its_atoms_keeps_its_energy_and_its_distribution_takes_the_turned_lattice) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = peptide_model();
  trigger("&Ad hoc");
  // A right-angled cell first, so the energy along the axes can be compared with the turned one.
  ASSERT_TRUE(model.kit().box().set_lattice_parameters(20, 22, 24, 90, 90, 90));
  model.kit().boundary_conditions().use_model_box();
  // rfind takes the last Energy line, since each evaluation appends another report to the Info
  // tab; if none is found the scan starts at the text's start, the EXPECT records the failure, and
  // e stays NAN.
  const auto energy = [this] {
    QV::Qt_interface::find_action("&Energy")->trigger();
    const std::string shown = info();
    const auto line = shown.rfind("Energy ");
    double e = NAN;
    EXPECT_EQ(std::sscanf(shown.c_str() + (line == std::string::npos ? 0 : line), "Energy %lg kcal/mol", &e), 1) << shown;
    return e;
  };
  const double along = energy();
  // Thirty degrees in radians: c is about 0.866 and s is 0.5.
  const double t = 30 * M_PI / 180, c = std::cos(t), s = std::sin(t);
  for (int i = 0; i < model.atom_count(); ++i) {
    QV::Atom& a = model.atom(i);
    // Each atom turns about z: (x, y) goes to (c·x − s·y, s·x + c·y), z kept, so (1, 0, z) becomes
    // (0.866, 0.5, z).
    a.set_position(c * a.x() - s * a.y(), s * a.x() + c * a.y(), a.z());
  }
  QV::Box& box = model.kit().box();
  // The cell vectors turn by the same rotation: a = (17.32, 10, 0), b = (−11, 19.05, 0), c
  // unchanged. Their lengths and angles stay those of the 20, 22, 24 cell.
  ASSERT_TRUE(box.set_vectors(QV::Vector_3D_impl(20 * c, 20 * s, 0), QV::Vector_3D_impl(-22 * s, 22 * c, 0),
                              QV::Vector_3D_impl(0, 0, 24)));
  const double turned = energy();
  EXPECT_TRUE(std::isfinite(along));
  // Tolerance relative to the energy's size: an energy of 500 allows a difference of 0.01.
  EXPECT_NEAR(turned, along, 2e-5 * std::fabs(along)) << "the report shows six digits";
  int carbon = 0;
  while (carbon < model.atom_count() && std::string(model.atom(carbon).element().symbol()) != "C") ++carbon;
  ASSERT_LT(carbon, model.atom_count());
  model.atom(carbon).kit().set_selected(true);
  trigger("RDF");
  const int element = model.atom(carbon).element().number();
  km_test::expect_reference_rdf(model, element, element, root() + "Report/RDF.xls", root());
}

TEST_F(Menus, the_analyses_report_on_the_current_model) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = peptide_model();
  trigger("&Information");
  EXPECT_NE(info().find("107 atoms"), std::string::npos) << info();
  trigger("&Temperature");
  EXPECT_NE(info().find("temperature 0 K -273.15 degrees"), std::string::npos);
  trigger("Dipole moment");
  EXPECT_NE(info().find("Dipole_moment "), std::string::npos);
  EXPECT_NE(info().find(" Debye X "), std::string::npos);

  // From here on every message box text is collected in boxes.
  record_boxes();
  trigger("RDF");
  // Without a periodic box RDF refuses in a message box and writes no file.
  ASSERT_EQ(boxes, std::vector<std::string>{"Periodic box should be defined."});
  EXPECT_FALSE(fs::exists(root() + "Report/RDF.xls"));
  // With a 40, 40, 40 cell periodic, the refusal moves on to the missing selection.
  ASSERT_TRUE(model.kit().box().set_lattice_parameters(40, 40, 40, 90, 90, 90));
  model.kit().boundary_conditions().use_model_box();
  trigger("RDF");
  EXPECT_EQ(boxes.back(), "To calculate RDF select one or two appropriate atoms.");
  // Atom 0 is a nitrogen, as the status text below expects.
  model.atom(0).kit().set_selected(true);
  trigger("RDF");
  // PDB atoms have no type: the nitrogen stands for the nitrogens, and the report says so.
  const std::string saved = "RDF of N-N pairs (by element: these atoms have no force-field type) saved in Report/RDF.xls";
  EXPECT_EQ(status(), saved);
  EXPECT_NE(info().find(saved), std::string::npos) << info();
  std::ifstream file(root() + "Report/RDF.xls");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The saved table must hold exactly 100 newline-ended lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100);
  // A refusal after a saved distribution leaves no "saved" beside it.
  model.atom(0).kit().set_selected(false);
  trigger("RDF");
  EXPECT_EQ(boxes.back(), "To calculate RDF select one or two appropriate atoms.");
  EXPECT_EQ(status().find("RDF saved"), std::string::npos) << status();
  EXPECT_EQ(status().find("saved in Report"), std::string::npos) << status();

  // The pressure of untyped atoms says what Ctrl+E says of their energy.
  trigger("&Ad hoc");
  trigger("Pressure");
  EXPECT_NE(info().find("pressure "), std::string::npos) << info();
  // Every one of the 107 atoms is counted as untyped.
  EXPECT_NE(info().find("107 of 107 atoms have no force-field type."), std::string::npos) << info();
}

// Information calls the box a crystal cell only when the model has one: 1tii's CRYST1 record is
// of space group P 31 2 1, which holds no periodic box of the file's atoms; a cell of P 1 makes one.
TEST_F(Menus, information_calls_the_box_a_crystal_cell_only_when_the_model_has_one) {
  const std::string tii = "/usr/share/pymol/data/demo/1tii.pdb";
  if (!fs::exists(tii)) KM_SKIP_MISSING("pymol-data is not installed");
  const std::string cell = root() + "Work/cell.pdb";
  {
    std::ofstream out(cell);
    // One water oxygen in a P 1 cell of 12, 13, 14 with right angles, so CRYST1 gives a periodic
    // box.
    out << "CRYST1   12.000   13.000   14.000  90.00  90.00  90.00 P 1           1\n"
        << "ATOM      1  O   HOH A   1       1.000   2.000   3.000  1.00  0.00           O\n"
        << "END\n";
  }
  struct Case {
    std::string file;
    bool crystal;
  };
  // Each case opens its file into a new model and clears the Info tab, so the checks see only this
  // Information report.
  for (const Case& c : {Case{tii, false}, Case{cell, true}}) {
    SCOPED_TRACE(c.file);
    QV::New_model("information").execute();
    QV::Model& model = QV::Project::instance().current_model();
    model.kit().storable().open(c.file.c_str(), "auto detect");
    ASSERT_GT(model.atom_count(), 0);
    window().info->clear();
    trigger("&Information");
    const std::string shown = info();
    // Exactly one of the two headings must appear, and which one depends on crystal.
    EXPECT_EQ(shown.find("Crystal cell") != std::string::npos, c.crystal) << shown;
    EXPECT_EQ(shown.find("Extent (no crystal cell)") != std::string::npos, !c.crystal) << shown;
    if (c.crystal) {
      // The a length of the CRYST1 record written above.
      EXPECT_NE(shown.find("a=12"), std::string::npos) << shown;
    }
  }
}

TEST_F(Menus, an_rdf_that_can_not_be_written_is_an_error_not_saved) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = peptide_model();
  ASSERT_TRUE(model.kit().box().set_lattice_parameters(40, 40, 40, 90, 90, 90));
  model.kit().boundary_conditions().use_model_box();
  model.atom(3).kit().set_selected(true);
  fs::create_directories(root() + "Report/RDF.xls");  // a folder in the place of the file
  trigger("RDF");
  // The status may not claim the table was saved; the write failure must show in the Warn tab
  // instead.
  EXPECT_NE(status(), "RDF saved in Report/RDF.xls");
  EXPECT_NE(warnings().find("Can not write"), std::string::npos) << warnings();
}

TEST_F(Menus, the_ad_hoc_tick_shows_the_switch_with_or_without_a_model) {
  QAction* ad_hoc = QV::Qt_interface::find_action("&Ad hoc");
  ASSERT_NE(ad_hoc, nullptr);
  ASSERT_TRUE(ad_hoc->isCheckable());
  EXPECT_FALSE(ad_hoc->isChecked());
  for (bool with_model : {false, true}) {
    SCOPED_TRACE(with_model ? "with a model" : "without a model");
    // current_model creates the model, so the second pass runs with one.
    if (with_model) QV::Project::instance().current_model();
    ASSERT_EQ(QV::Project::instance().model_count(), with_model ? 1 : 0);
    // After every press the tick must equal QV::ad_hoc, so a tick that lags the switch by one
    // press fails.
    for (int press = 0; press < 3; ++press) {
      ad_hoc->trigger();
      EXPECT_EQ(ad_hoc->isChecked(), QV::ad_hoc) << press;
    }
  }
}

TEST_F(Menus, strip_says_when_there_is_nothing_and_stop_clicks_the_stop_button) {
  trigger("&Strip");
  // Nothing has been loaded, so Strip has nothing to remove.
  EXPECT_NE(info().find("There is nothing to strip."), std::string::npos) << info();
  int clicks = 0;
  QAbstractButton* stop = window().findChild<QAbstractButton*>("toolButton_Stop");
  ASSERT_NE(stop, nullptr);
  stop->setEnabled(true);  // as while a calculation panel runs
  // Counts clicks of the stop button, whatever sends them.
  QObject::connect(stop, &QAbstractButton::clicked, [&clicks] { ++clicks; });
  trigger("Stop");
  QElapsedTimer timer;
  timer.start();
  while (clicks == 0 && timer.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(clicks, 1);
}

TEST_F(Menus, assigning_types_asks_for_a_scheme_and_a_cancel_changes_nothing) {
  int asked = 0;
  // Every dialog is counted and cancelled; the cancel must leave the Warn tab empty.
  answer_dialogs([&asked](QDialog&) {
    ++asked;
    return int(QDialog::Rejected);
  });
  trigger("Assign &FF types");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(warnings(), "");
}

}  // namespace

namespace {

TEST_F(Menus, intermolecular_energy_reports_its_three_components_and_their_total) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  peptide_model();
  trigger("&Ad hoc");
  QAction* action = QV::Qt_interface::find_action("Intermolecular energy");
  ASSERT_NE(action, nullptr);
  EXPECT_NE(action->toolTip().toStdString().find("Calculate intermolecular energy"), std::string::npos);
  action->trigger();
  const std::string shown = info();
  EXPECT_EQ(warnings(), "");
  // Each part of the report, from the timing line to the units and the temperature, must appear
  // somewhere in the Info text.
  for (const char* part : {" sec ", "intermolecular Van der Waals ", "intermolecular electrostatic ",
                           "intermolecular induction ", " kcal/mol ", " kJ/mol ", " Hartrees ", " K"})
    EXPECT_NE(shown.find(part), std::string::npos) << part << " in " << shown;
}

}  // namespace

namespace {

// The residue of every ATOM and HETATM line of a PDB file, as its own columns give it: the
// residue name (18-20), chain (22), residue number (23-26) and insertion code (27), in file order.
struct File_atom {
  // Ten characters from column 18 on, e.g. "GLY A  48 ": name, blank, chain, number and insertion
  // code together as one key.
  std::string residue;
  // Column 22.
  char chain;
  // x, y and z from the eight-character fields at columns 31, 39 and 47.
  Vec3 position;
};
// Keeps only ATOM and HETATM lines, in file order; a file that cannot be opened gives an empty
// vector, and a line too short for the columns makes substr or stod throw.
std::vector<File_atom> file_atoms(const std::string& path) {
  std::vector<File_atom> out;
  std::ifstream in(path);
  // rfind at position 0 tests for the prefix only.
  for (std::string line; std::getline(in, line);)
    if (line.rfind("ATOM  ", 0) == 0 || line.rfind("HETATM", 0) == 0)
      out.push_back({line.substr(17, 10), line[21],
                     {std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)), std::stod(line.substr(46, 8))}});
  return out;
}

int selected_count(const QV::Model& model) {
  int n = 0;
  // is_selected adds 1 for each selected atom and 0 otherwise.
  for (int i = 0; i < model.atom_count(); ++i) n += model.atom(i).kit().is_selected();
  return n;
}

TEST_F(Menus, select_freezes_and_expands_and_edit_deletes_the_selection) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Module_edit::instance().install();
  QV::Module_select::instance().install();
  QV::Model& model = peptide_model();
  model.atom(0).kit().set_selected(true);
  model.atom(1).kit().set_selected(true);
  // Freeze sets the frozen flag of both selected atoms and leaves atom 2 alone.
  trigger("&Freeze");
  EXPECT_TRUE(model.atom(0).kit().is_frozen());
  EXPECT_TRUE(model.atom(1).kit().is_frozen());
  EXPECT_FALSE(model.atom(2).kit().is_frozen());
  model.atom(2).kit().set_frozen(true);
  trigger("&Freeze");  // every selected atom frozen already: everything thaws
  for (int i : {0, 1, 2}) EXPECT_FALSE(model.atom(i).kit().is_frozen()) << i;

  // Only atom 0 stays selected for the expansions.
  model.atom(1).kit().set_selected(false);
  // The first atom's residue as the file's columns name it.
  QV::Atom_kit& first = model.atom(0).kit();
  // The atom must belong to a molecule of its own, not the shared prototype.
  ASSERT_NE(first.molecule(), &QV::Molecule_impl::prototype());
  const std::vector<File_atom> file = file_atoms(peptide);
  ASSERT_EQ(static_cast<int>(file.size()), model.atom_count());
  // Counts the file's atoms whose residue key equals that of the first atom, i.e. the atoms of the
  // first residue.
  const int expected = static_cast<int>(std::count_if(
      file.begin(), file.end(), [&](const File_atom& a) { return a.residue == file[0].residue; }));
  // The residue must be smaller than its molecule, or the two expansions could not be told apart.
  ASSERT_LT(expected, first.molecule()->atom_count());
  trigger("Expand to &Residue");
  EXPECT_EQ(selected_count(model), expected);
  trigger("Expand to &Molecule");
  EXPECT_EQ(selected_count(model), first.molecule()->atom_count());
  EXPECT_GT(selected_count(model), 2);

  QAction* remove = QV::Qt_interface::find_action("&Delete atoms");
  ASSERT_NE(remove, nullptr);
  // Delete atoms is bound to the platform's Delete key.
  EXPECT_EQ(remove->shortcut(), QKeySequence(QKeySequence::Delete));
  const int before = model.atom_count();
  // Every selected atom is expected to go.
  const int doomed = selected_count(model);
  remove->trigger();
  EXPECT_EQ(model.atom_count(), before - doomed);
  EXPECT_EQ(selected_count(model), 0);
  remove->trigger();  // nothing selected: nothing goes
  EXPECT_EQ(model.atom_count(), before - doomed);
}

// A protein read from PDB holds no residue groups: Expand to Residue takes the residue each atom's
// record named, told apart by chain, number, insertion code and name, and the molecule only for
// an atom that has no residue of any kind.
TEST_F(Menus, expand_to_residue_takes_the_residue_the_pdb_file_named) {
  const char* const protease = "/usr/share/pymol/data/tut/1hpv.pdb";
  if (!fs::exists(protease)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Module_select::instance().install();
  // A copy in which the second of the glycines A 48 and A 49 is 48A: the two residues then
  // differ by their insertion code alone.
  const std::string copy = root() + "Work/1hpv.pdb";
  {
    std::ifstream in(protease);
    std::ofstream out(copy);
    for (std::string line; std::getline(in, line);) {
      // Columns 23 to 27 of each atom of GLY A 49 become "  48A": number 48 with insertion code A.
      if (line.rfind("ATOM  ", 0) == 0 && line.substr(17, 10) == "GLY A  49 ") line.replace(22, 5, "  48A");
      out << line << '\n';
    }
  }
  const std::vector<File_atom> file = file_atoms(copy);
  QV::Model& model = QV::Project::instance().current_model();
  model.kit().storable().open(copy.c_str(), "auto detect");
  ASSERT_EQ(model.atom_count(), static_cast<int>(file.size()));
  // Model atom i must be file line i, compared by the sum of coordinates within 1e-6, so indices
  // into file can pick model atoms.
  for (int i = 0; i < model.atom_count(); ++i)
    ASSERT_NEAR(model.atom(i).x() + model.atom(i).y() + model.atom(i).z(),
                file[i].position[0] + file[i].position[1] + file[i].position[2], 1e-6)
        << "atom " << i << " is not the file's line " << i;
  // A small molecule of no file beside it: three atoms, two of them in a residue group.
  QV::Default_builder builder;
  const int built = model.atom_count();
  // Three carbons at x = 60, 61.5 and 63, added after the file's atoms, so their indices start at
  // built.
  for (int k = 0; k < 3; ++k) builder.add_atom(model, QV::Element("C")).set_position(60 + 1.5 * k, 0, 0);
  QV::Molecule& molecule = builder.add_molecule(model);
  for (int k = 0; k < 3; ++k) molecule.add_atom(model.atom(built + k));
  QV::Residue& group = builder.add_residue(model);
  // Only the second and third carbons join the residue group; the first stays in the molecule
  // alone.
  group.add_atom(model.atom(built + 1));
  group.add_atom(model.atom(built + 2));

  // Index of the first file atom with that residue key; a key not in the file throws, which fails
  // the test.
  const auto first_of = [&](const std::string& residue) {
    for (std::size_t i = 0; i < file.size(); ++i)
      if (file[i].residue == residue) return static_cast<int>(i);
    throw std::runtime_error("no residue " + residue);
  };
  // Every file index whose residue is one of the given keys, in ascending order.
  const auto of_residues = [&](std::vector<std::string> residues) {
    std::vector<int> out;
    for (std::size_t i = 0; i < file.size(); ++i)
      if (std::find(residues.begin(), residues.end(), file[i].residue) != residues.end()) out.push_back(static_cast<int>(i));
    return out;
  };
  // The atoms of a chain, leaving out the waters and the inhibitor 478 that carry the same chain
  // letter.
  const auto of_chain = [&](char chain) {
    std::vector<int> out;
    for (std::size_t i = 0; i < file.size(); ++i)
      if (file[i].chain == chain && file[i].residue.substr(0, 3) != "HOH" && file[i].residue.substr(0, 3) != "478")
        out.push_back(static_cast<int>(i));
    return out;
  };
  const struct {
    const char* what;
    const char* item;
    std::vector<int> picked;
    std::vector<int> expected;
  } cases[] = {
      {"a glycine", "Expand to &Residue", {first_of("GLY A  48 ") + 1}, of_residues({"GLY A  48 "})},
      {"the glycine told apart by its insertion code", "Expand to &Residue", {first_of("GLY A  48A") + 2},
       of_residues({"GLY A  48A"})},
      {"the same number in the other chain", "Expand to &Residue", {first_of("GLY B  48 ")},
       of_residues({"GLY B  48 "})},
      {"two atoms of two residues", "Expand to &Residue", {first_of("ILE A  50 ") + 3, first_of("PRO B   1 ")},
       of_residues({"ILE A  50 ", "PRO B   1 "})},
      {"the inhibitor", "Expand to &Residue", {first_of("478   200 ") + 10}, of_residues({"478   200 "})},
      {"a water", "Expand to &Residue", {first_of("HOH   230 ")}, of_residues({"HOH   230 "})},
      {"an atom of a residue group", "Expand to &Residue", {built + 2}, {built + 1, built + 2}},
      {"an atom of no residue", "Expand to &Residue", {built}, {built, built + 1, built + 2}},
      {"a chain as a molecule", "Expand to &Molecule", {first_of("GLY B  48 ")}, of_chain('B')},
  };
  // Each case starts from an empty selection, selects its picked atoms, runs its item and compares
  // the selected indices in ascending order.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    model.kit().selection().deselect_all();
    for (int i : c.picked) model.kit().selection().select_atom(model.atom(i), true);
    trigger(c.item);
    std::vector<int> selected;
    for (int i = 0; i < model.atom_count(); ++i)
      if (model.atom(i).kit().is_selected()) selected.push_back(i);
    EXPECT_EQ(selected, c.expected);
  }
  EXPECT_EQ(warnings(), "");
}

const QV::OpenRM_atom& atom_visual(QV::Model& model, int i, int view) {
  // View 0 is the upper view and 1 the lower; dynamic_cast on a reference throws std::bad_cast if
  // the visual is not an OpenRM atom.
  return dynamic_cast<const QV::OpenRM_atom&>(model.atom(i).kit().visuals().at(view));
}
const QV::OpenRM_bond& bond_visual(QV::Model& model, int i, int view) {
  return dynamic_cast<const QV::OpenRM_bond&>(model.bond(i).kit().visuals().at(view));
}
QV::Model_RM_window& model_window(QV::Main_window& main) {
  // Throws when the current sub-window holds no model window, so a test fails there rather than
  // dereferencing null.
  auto* window = dynamic_cast<QV::Model_RM_window*>(main.current_window_widget());
  if (!window) throw std::runtime_error("no model window");
  return *window;
}

TEST_F(Menus, view_styles_change_the_focused_view_only_and_the_selection_first) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Module_view::instance().install();
  QV::Model& model = peptide_model();
  ASSERT_GT(model.bond_count(), 1);
  QV::Model_RM_window& window = model_window(this->window());
  // The upper view has focus at the start, so the styles below apply to view 0.
  ASSERT_EQ(window.current_widget(), window.first_view());

  // Nothing selected: every atom and bond of the upper view, and the prototypes of that view.
  trigger("&CPK");
  trigger("&Stick");
  for (int i = 0; i < model.atom_count(); ++i) {
    ASSERT_EQ(atom_visual(model, i, 0).style().style(), QV::Visual_style::Stick) << i;
    ASSERT_NE(atom_visual(model, i, 1).style().style(), QV::Visual_style::Stick) << i;
  }
  for (int i = 0; i < model.bond_count(); ++i)
    ASSERT_EQ(bond_visual(model, i, 0).style().style(), QV::Visual_style::Stick) << i;
  // The prototype of the upper view is changed too, which is why the atom added next draws as a
  // stick there.
  EXPECT_EQ(dynamic_cast<const QV::OpenRM_atom&>(model.atom_prototype().kit().visuals().at(0)).style().style(),
            QV::Visual_style::Stick);
  // An atom added now is drawn as a stick in the upper view.
  QV::Default_builder builder;
  builder.add_atom(model, QV::Element("C"));
  EXPECT_EQ(atom_visual(model, model.atom_count() - 1, 0).style().style(), QV::Visual_style::Stick);

  // Two atoms and one bond selected, the lower view focused: only they change, only there.
  window.second_view()->setFocus();
  ASSERT_EQ(window.current_widget(), window.second_view());
  model.atom(3).kit().set_selected(true);
  model.atom(5).kit().set_selected(true);
  model.bond(1).kit().set_selected(true);
  // Style of an unselected atom in the lower view, which no entry may change.
  const int before = atom_visual(model, 4, 1).style().style();
  const struct {
    const char* item;
    int style;
  } entries[] = {{"&Wire Frame", QV::Visual_style::Wire_frame},
                 {"Wire Frame &CPK", QV::Visual_style::Wire_frame_CPK},
                 {"&Ball and Stick", QV::Visual_style::Ball_and_stick},
                 {"&Stick", QV::Visual_style::Stick},
                 {"&CPK", QV::Visual_style::CPK}};
  // Each entry restyles only the two selected atoms and the selected bond, and only in the lower
  // view.
  for (const auto& e : entries) {
    SCOPED_TRACE(e.item);
    trigger(e.item);
    EXPECT_EQ(atom_visual(model, 3, 1).style().style(), e.style);
    EXPECT_EQ(atom_visual(model, 5, 1).style().style(), e.style);
    EXPECT_EQ(bond_visual(model, 1, 1).style().style(), e.style);
    EXPECT_EQ(atom_visual(model, 4, 1).style().style(), before);
    EXPECT_EQ(atom_visual(model, 3, 0).style().style(), QV::Visual_style::Stick);
  }
  EXPECT_EQ(QV::Qt_interface::find_action("&Wire Frame")->toolTip().toStdString(), "Wire Frame");
}

TEST_F(Menus, show_all_and_hide_selected_work_in_the_focused_view) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Module_view::instance();  // hands the view rule to the Select menu
  QV::Module_select::instance().install();
  QV::Model& model = peptide_model();
  QV::Model_RM_window& window = model_window(this->window());
  window.second_view()->setFocus();
  model.atom(2).kit().set_selected(true);
  model.bond(0).kit().set_selected(true);
  // The lower view has focus, so only its visuals hide.
  trigger("&Hide selected");
  EXPECT_FALSE(atom_visual(model, 2, 1).is_shown());
  EXPECT_FALSE(bond_visual(model, 0, 1).is_shown());
  EXPECT_TRUE(atom_visual(model, 3, 1).is_shown());
  EXPECT_TRUE(atom_visual(model, 2, 0).is_shown());
  EXPECT_TRUE(bond_visual(model, 0, 0).is_shown());

  window.first_view()->setFocus();
  // The same atom now hides in the upper view as well.
  trigger("&Hide selected");
  EXPECT_FALSE(atom_visual(model, 2, 0).is_shown());
  window.second_view()->setFocus();
  trigger("&Show all");
  EXPECT_TRUE(atom_visual(model, 2, 1).is_shown());
  EXPECT_TRUE(bond_visual(model, 0, 1).is_shown());
  EXPECT_FALSE(atom_visual(model, 2, 0).is_shown());  // the upper view keeps its hidden atom
  EXPECT_EQ(QV::Qt_interface::find_action("&Show all")->toolTip().toStdString(), "Show all atoms");
}

TEST_F(Menus, without_a_view_of_the_model_the_view_commands_fail_with_an_error_the_user_sees) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Module_view::instance().install();
  QV::Module_select::instance().install();
  QV::Model& model = peptide_model();
  model.atom(0).kit().set_selected(true);
  const int style = atom_visual(model, 0, 0).style().style();
  // The model's window is there, but the current sub-window holds no model window.
  QMdiSubWindow* other = window().MDI_panel->addSubWindow(new QWidget);
  other->show();
  window().MDI_panel->setActiveSubWindow(other);
  ASSERT_EQ(window().current_window_widget(), other->widget());
  // Each command reports the failure in the Warn tab.
  std::string seen = warnings();
  for (const char* item : {"&Wire Frame", "&Hide selected", "&Show all"}) {
    SCOPED_TRACE(item);
    trigger(item);
    const std::string now = warnings();
    ASSERT_GT(now.size(), seen.size());
    // The search starts after the earlier text, so each command must add its own report naming
    // Module_view::view_index.
    EXPECT_NE(now.find("@ Module_view::view_index", seen.size()), std::string::npos) << now;
    seen = now;
  }
  // The failed commands left the atom's style and visibility as they were.
  EXPECT_EQ(atom_visual(model, 0, 0).style().style(), style);
  EXPECT_TRUE(atom_visual(model, 0, 0).is_shown());
}

TEST_F(Menus, z_viewpoint_turns_both_views_of_the_active_window_back_along_z) {
  QV::Module_view::instance().install();
  QV::Project::instance().current_model();
  QV::Model_RM_window& window = model_window(this->window());
  for (QV::Model_RM_widget* view : {window.first_view(), window.second_view()}) {
    ASSERT_TRUE(view->scene());
    // Each scene is turned so that its camera is no longer at the identity before the command.
    view->scene()->turn(1, 0.7);
  }
  trigger("Set &Z viewpoint");
  for (QV::Model_RM_widget* view : {window.first_view(), window.second_view()}) {
    RMmatrix m;
    // After Set Z viewpoint each camera's rotation must be the 4x4 identity, in both views.
    rmNodeGetRotateMatrix(view->scene()->camera_node(), &m);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(m.m[r][c], r == c ? 1.f : 0.f) << r << c;
  }
}

TEST_F(Menus, typing_a_model_without_fine_types_says_so_and_the_energy_counts_the_untyped_atoms) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  // The atoms of the file, counted here from its records.
  int atoms_in_file = 0;
  {
    // Counts records that start with ATOM or HETATM, the same records the model reads.
    std::ifstream in(peptide);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) ++atoms_in_file;
  }
  // The File menu's install reads the fine types, whose schemes the command offers.
  QV::Module_base::instance().install();
  QV::Model& model = peptide_model();
  ASSERT_EQ(model.atom_count(), atoms_in_file);
  bool chosen = false;
  // Picks AMBER94 when the list offers it and cancels otherwise; chosen tells which happened.
  answer_dialogs([&](QDialog& d) {
    auto& choose = dynamic_cast<QV::Dialog_choose&>(d);
    const auto items = choose.listWidget->findItems("AMBER94", Qt::MatchExactly);
    if (items.isEmpty()) return int(QDialog::Rejected);
    chosen = true;
    choose.listWidget->setCurrentItem(items.front());
    return int(QDialog::Accepted);
  });
  trigger("Assign &FF types");
  ASSERT_TRUE(chosen);
  // The chosen scheme found no fine type on any atom, so the command warns and assigns nothing.
  EXPECT_NE(warnings().find("No atom of this model has a fine type; no force-field type was assigned."),
            std::string::npos)
      << warnings();
  trigger("&Energy");
  // Every atom of the file is reported as untyped by the energy.
  EXPECT_NE(info().find(std::to_string(atoms_in_file) + " of " + std::to_string(atoms_in_file) +
                        " atoms have no force-field type."),
            std::string::npos)
      << info();
}

}  // namespace
