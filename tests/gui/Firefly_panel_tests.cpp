// The Firefly panel: its input file, its stand-in program printing recorded real Firefly output,
// its reader and the basis-set extrapolation.
#include "Quantum_shell.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/New_model.h"
#include "Project/Project.h"
#include "Panel_GAMESS.h"
#include "support/Program_tree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using QV::Panel_GAMESS;
namespace fs = std::filesystem;

// Builds an absolute path by joining the compile-time KM_SOURCE_DIR and a path relative to the
// source tree.
std::string source_file(const std::string& relative) { return std::string(KM_SOURCE_DIR) + "/" + relative; }
// Picks a recorded output file by its run name under KM_QC_OUTPUTS, so "water_mp2" ends the path
// in "__water_mp2.out".
std::string recorded(const char* run) { return std::string(KM_QC_OUTPUTS) + "/firefly/basicFirefly8.0__" + run + ".out"; }

// Each test opens the panel singleton, drives it through the main window's Tune and Run buttons,
// and then reads what was written under the test root or shown in the message tabs.
class Firefly_panel : public km_test::Quantum_shell {
 protected:
  // Returns the panel singleton after showing it. Tests that need a fresh form delete it through
  // Panel_GAMESS::existing(), so the next call builds a new one with default choices.
  Panel_GAMESS& open() {
    Panel_GAMESS& panel = Panel_GAMESS::instance();
    panel.show_panel();
    return panel;
  }
  // Clicking Tune writes the input from the current form. The file is then read back whole, so a
  // test compares exactly the bytes the program would be given.
  std::string tuned() {
    window().toolButton_Tune->click();
    return km_test::whole_file(root() + "Work/Firefly/input");
  }
  // The stand-in under the given name, printing the given output file.
  void install_stand_in(const char* name, const std::string& output) {
    // std::filesystem::copy_file with no options throws if the target already exists, so each test
    // installs a given name only once.
    fs::copy_file(source_file("tests/firefly_stand_in/firefly"), root() + "Firefly/" + name);
    // The output path is written on one newline-ended line to "recording", beside the copied
    // program in the same folder.
    write_file("Firefly/recording", output + "\n");
  }
  void run(Panel_GAMESS& panel) {
    // An ASSERT inside a void helper returns only from the helper, so a test that calls run() goes
    // on after a timeout and fails on its own checks.
    window().toolButton_Run->click();
    ASSERT_TRUE(wait_for_end(panel, 30));
  }
};

// The untouched form must reproduce the fixture input byte for byte.
TEST_F(Firefly_panel, default_form_writes_the_water_input) {
  open();
  EXPECT_EQ(tuned(), km_test::whole_file(source_file("tests/fixtures/quantum/firefly_water.input")));
  EXPECT_EQ(status(), "GAMESS input generated.");
}

// Each case sets a few controls and then checks three things in the tuned input: text that must
// appear, text that must not appear, and which external basis library the panel reports.
TEST_F(Firefly_panel, form_choices_reach_their_lines) {
  const struct {
    const char* name;
    std::function<void(Panel_GAMESS&)> choose;
    std::vector<const char*> present;
    std::vector<const char*> absent;
    // Expected result of basis_library(): empty when the chosen basis is written inline, otherwise
    // the library's name, such as "cc-pvtz" for row 10 of the basis list.
    const char* library;
  } cases[] = {
      {"Extrapolation", [](Panel_GAMESS& p) { p.comboBox_RUNTYP->setCurrentText("Extrapolation"); },
       {" $CONTRL RUNTYP=ENERGY   $END\n"}, {"$ELPOT", "$STATPT"}, ""},
      {"Electrostatics", [](Panel_GAMESS& p) { p.comboBox_RUNTYP->setCurrentText("Electrostatics"); },
       {" $CONTRL RUNTYP=ENERGY   $END\n",
        " $ELPOT IEPOT=1          $END\n $ELPOT WHERE=PDC        $END\n $PDC   CONSTR=CHARGE    $END\n"
        " $PDC   NFREQ=-99         $END\n $PDC   MAXPDC=100000        $END\n $PDC   VDWSCL=1.1        $END\n"
        " $PDC   VDWINC=0.2        $END\n $PDC   LAYER=1          $END\n $ELMOM IEMOM=2          $END\n"
        " $ELMOM  WHERE=POINTS    $END\n $POINTS\n ANGS 1\n 0 0 0\n $END\n $MP2   MP2PRP=.true.    $END\n\n\n# $p2p"},
       {"$STATPT"}, ""},
      {"OPTIMIZE", [](Panel_GAMESS& p) { p.comboBox_RUNTYP->setCurrentText("OPTIMIZE"); p.comboBox_METHOD->setCurrentIndex(3); },
       {" $CONTRL RUNTYP=OPTIMIZE   $END\n",
        " $STATPT METHOD=RFO    $END\n $STATPT OPTTOL=1e-06    $END\n $STATPT NSTEP=2000      $END\n"
        " $STATPT DXMAX=0.1       $END\n $STATPT TRMAX=0.2       $END\n\n $SYSTEM"},
       {"$ELPOT"}, ""},
      {"AM1 with MP4",
       [](Panel_GAMESS& p) {
         // Basis tab 1 holds the named-basis combo box. AM1 with MP4 checked writes a GRDMET line
         // and must write no MPLEVL, SDTQ or NGAUSS line.
         p.tabWidget_Basis->setCurrentIndex(1);
         p.comboBox_Basis->setCurrentText("AM1");
         p.radioButton_MP4->setChecked(true);
       },
       {" $BASIS GBASIS=AM1           $END\n\n $CONTRL MAXIT", " $MP2 GRDMET=2           $END\n"}, {"MPLEVL", "SDTQ", "NGAUSS"}, ""},
      {"N31 assembled",
       [](Panel_GAMESS& p) {
         // N31 with diffSP checked writes NGAUSS, the diffSP flag and the polarisation counts, but
         // no diffS, nFfunc or SPLIT line.
         p.tabWidget_Basis->setCurrentIndex(1);
         p.comboBox_Basis->setCurrentText("N31");
         p.checkBox_diffSP->setChecked(true);
       },
       {" $BASIS NGAUSS=6              $END\n $BASIS GBASIS=N31           $END\n $BASIS diffSP=.true.         $END\n"
        " $BASIS nDfunc=1              $END\n $BASIS nPfunc=0              $END\n\n"},
       {"diffS=", "nFfunc", "SPLIT"}, ""},
      {"DFT", [](Panel_GAMESS& p) { p.radioButton_DFT->setChecked(true); p.comboBox_DFT->setCurrentText("B3PW91 "); },
       {" $CONTRL DFTTYP=B3PW91   $END\n\n"}, {"MPLEVL"}, ""},
      {"cc-pVTZ", [](Panel_GAMESS& p) { p.listWidget_Basis->setCurrentRow(10); },
       {" $CONTRL D5=.T.                         $END\n", " $BASIS extfil=.t. gbasis=cc-pvtz  $END\n"}, {"GBASIS=N311"}, "cc-pvtz"},
      {"sbsse-1", [](Panel_GAMESS& p) { p.listWidget_Basis->setCurrentRow(12); },
       {" $BASIS extfil=.t. gbasis=sbsse-1  $END\n"}, {"D5=.T."}, "sbsse-1"},
      {"HF, doublet cation, Fast",
       [](Panel_GAMESS& p) {
         // Charge 1 with multiplicity 2 is expected to give SCFTYP=UHF, and row 0 of the basis
         // list gives GBASIS=MINI.
         p.radioButton_No_MP->setChecked(true);
         p.spinBox_Charge->setValue(1);
         p.spinBox_Multiplicity->setValue(2);
         p.comboBox_Calc->setCurrentText("Fast");
         p.listWidget_Basis->setCurrentRow(0);
       },
       {" $CONTRL ICHARG=1        $END\n", " $CONTRL MULT=2          $END\n", " $CONTRL SCFTYP=UHF      $END\n",
        " $CONTRL INTTYP=HONDO    $END\n\n $BASIS GBASIS=MINI           $END\n\n"},
       {"MPLEVL", "ICUT", "GRDMET"}, ""},
  };
  // The panel is closed and the singleton deleted at the end of each pass, so no choice carries
  // into the next case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Panel_GAMESS& panel = open();
    c.choose(panel);
    const std::string text = tuned();
    // On a miss the whole input is printed, so the failure shows which line differed.
    for (const char* p : c.present) EXPECT_NE(text.find(p), std::string::npos) << p << "\n" << text;
    for (const char* a : c.absent) EXPECT_EQ(text.find(a), std::string::npos) << a;
    // The returned string's C text is compared with the expected literal wrapped as std::string,
    // so an empty library compares equal to "".
    EXPECT_EQ(panel.basis_library().c_str(), std::string(c.library));
    panel.close();
    // Deleting the existing panel makes the next open() build a new panel with the default form.
    delete Panel_GAMESS::existing();
  }
}

// A recorded MP2 run must put the SCF and MP2 energies, each also in kcal/mol, into the Info tab,
// and the MP2 energy into the X energy box.
TEST_F(Firefly_panel, water_MP2_recording_gives_its_energies_to_the_user_and_the_extrapolation_page) {
  install_stand_in("firefly", recorded("water_mp2"));
  Panel_GAMESS& panel = open();
  run(panel);
  EXPECT_EQ(status(), "Firefly finished NORMALLY") << warnings();
  // Published in the recording: E = -74.9643287914 after 11 iterations, E(MP2) = -75.0022820951.
  char scf[200], mp2[200];
  // The expected text multiplies the Hartree value by 627.509608 and prints it with %.15g, the
  // same product the reader must form, so the message matches digit for digit. Each 200-character
  // buffer holds one expected line.
  std::snprintf(scf, sizeof scf, " E = -74.9643287914 Hartree %.15g kcal/mol after 11 iterations.", -74.9643287914 * 627.509608);
  std::snprintf(mp2, sizeof mp2, "E(MP2) = -75.0022820951 Hartree %.15g kcal/mol", -75.0022820951 * 627.509608);
  EXPECT_NE(info().find(scf), std::string::npos) << scf << "\n" << info();
  EXPECT_NE(info().find(mp2), std::string::npos) << mp2;
  // Exact equality: the box holds the parsed double unrounded.
  EXPECT_EQ(panel.doubleSpinBox_with_BSSE_x->value(), -75.0022820951);
  // The box shows the energy as the output printed it.
  EXPECT_EQ(panel.doubleSpinBox_with_BSSE_x->text().toStdString(), "-75.0022820951");
  // Here the arguments file holds one empty line, unlike the three lines written when a basis
  // library is passed.
  EXPECT_EQ(km_test::whole_file(root() + "Work/Firefly/arguments"), "\n");
  EXPECT_TRUE(error_boxes.empty());
}

// A molecule's electrons are its atoms' (N 7, O 8, H 1) less the charge; multiplicity 2S+1 needs
// 2S unpaired electrons, so an even count takes an odd multiplicity, an odd count an even one.
TEST_F(Firefly_panel, a_charge_and_multiplicity_no_electron_count_can_have_are_refused) {
  const struct {
    std::vector<const char*> elements;
    int charge, multiplicity;
    const char* refusal;  // empty: the input is written
  } cases[] = {
      {{"N", "H", "H", "H", "H"}, 1, 2, "with charge 1 the model has 10 electrons, an even number, which multiplicity 2"},
      {{"N", "H", "H", "H", "H"}, 1, 1, ""},
      {{"N", "H", "H", "H", "H"}, 1, 3, ""},
      {{"O", "H", "H"}, 1, 2, ""},
      {{"O", "H", "H"}, 1, 1, "with charge 1 the model has 9 electrons, an odd number, which multiplicity 1"},
      {{"O", "H", "H"}, -1, 3, "with charge -1 the model has 11 electrons, an odd number, which multiplicity 3"},
      {{"O", "H", "H"}, -1, 4, ""},
      {{"O", "H", "H"}, 8, 5, "with charge 8 the model has 2 electrons, too few for multiplicity 5"},
      {{"O", "H", "H"}, 11, 2, "with charge 11 the model has -1 electrons"},
  };
  // The program is replaced by a script that writes Work/ran when started from the job folder, so
  // any start of the program leaves a trace.
  install_script("Firefly/firefly", "echo ran > ../ran\n");
  Panel_GAMESS& panel = open();
  const std::string input = root() + "Work/Firefly/input";
  // Worked case: N and four H give 7+4 = 11 electrons, so charge 1 leaves 10, an even count, and
  // multiplicity 2 is refused. O and two H give 10, so charge 11 leaves −1.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.elements.size()) + " atoms, charge " + std::to_string(c.charge) + ", multiplicity " +
                 std::to_string(c.multiplicity));
    // Each case makes a new model, which becomes current, and lines its atoms up on x one unit
    // apart.
    QV::New_model("Ion").execute();
    QV::Model& model = QV::Project::instance().current_model();
    QV::Default_builder builder;
    for (size_t i = 0; i < c.elements.size(); ++i) builder.add_atom(model, QV::Element(c.elements[i])).set_position(i, 0, 0);
    panel.spinBox_Charge->setValue(c.charge);
    panel.spinBox_Multiplicity->setValue(c.multiplicity);
    // The input is removed first, so its absence after a refusal proves that nothing was written.
    fs::remove(input);
    // The Warn tab is cleared so each case's refusal is searched for on its own.
    window().warn->clear();
    window().toolButton_Tune->click();
    // An empty refusal text marks a case whose charge and multiplicity must be written as set.
    if (!*c.refusal) {
      EXPECT_EQ(status(), "GAMESS input generated.");
      const std::string written = km_test::whole_file(input);
      EXPECT_NE(written.find(" $CONTRL ICHARG=" + std::to_string(c.charge) + " "), std::string::npos) << written;
      EXPECT_NE(written.find(" $CONTRL MULT=" + std::to_string(c.multiplicity) + " "), std::string::npos) << written;
      continue;
    }
    const std::string refusal = std::string("Firefly can not take this job: ") + c.refusal;
    // rfind(refusal, 0) == 0 checks that the status begins with the refusal; the sentence may go
    // on after it.
    EXPECT_EQ(status().rfind(refusal, 0), 0u) << status();
    EXPECT_NE(warnings().find(refusal), std::string::npos) << warnings();
    EXPECT_FALSE(fs::exists(input));
    // Run and Check write the input the same way: neither starts the program.
    window().toolButton_Run->click();
    panel.pushButton_Check->click();
    ASSERT_TRUE(wait_for_end(panel, 10));
    // After the refusal the Check button must be released again.
    EXPECT_FALSE(panel.pushButton_Check->isChecked());
    EXPECT_FALSE(fs::exists(input));
    EXPECT_FALSE(fs::exists(root() + "Work/ran"));
  }
}

// When installed under the second program name, the program receives the basis library as
// arguments.
TEST_F(Firefly_panel, only_pcgamess_starts_with_the_basis_library_arguments) {
  install_stand_in("pcgamess", recorded("dvb_sp"));
  // The library stays in the Firefly folder, while the job runs in its own folder below Work.
  write_file("Firefly/cc-pvtz.lib", "$DATA\n");
  Panel_GAMESS& panel = open();
  // Row 10 is the cc-pVTZ entry, as the form test shows.
  panel.listWidget_Basis->setCurrentRow(10);
  // Choosing Ey sends the run's energy to the Y box instead of X.
  panel.radioButton_Ey->setChecked(true);
  run(panel);
  EXPECT_EQ(status(), "Firefly finished NORMALLY") << warnings();
  // One argument per line: -f, -b, then the absolute path of the library in the program's own
  // folder.
  EXPECT_EQ(km_test::whole_file(root() + "Work/Firefly/arguments"), "-f\n-b\n" + root() + "Firefly/cc-pvtz.lib\n");
  EXPECT_EQ(panel.doubleSpinBox_with_BSSE_y->value(), -379.7779550077);
}

// The model is rebuilt from the recording's last atom table so atom count and order match. After
// the run, each atom must sit exactly at that table's coordinates.
TEST_F(Firefly_panel, optimisation_recording_moves_the_atoms_and_numbers_its_gradients) {
  // Divinylbenzene: the elements of the recording's atom table, all atoms at the origin.
  std::vector<std::vector<std::string>> tables;
  {
    std::istringstream text(km_test::whole_file(recorded("dvb_gopt_a")));
    bool in_table = false;
    for (std::string line; std::getline(text, line);) {
      // A trailing CR is dropped so CR LF recordings parse like LF ones.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.find("COORDINATES OF ALL ATOMS ARE (ANGS)") != std::string::npos) {
        tables.emplace_back();
        in_table = true;
        // The two lines after the heading are skipped, so the table starts at its first atom row.
        std::getline(text, line);
        std::getline(text, line);
        continue;
      }
      // A line of three characters or fewer ends a table. The check comes before the push, so the
      // ending line is not kept.
      if (in_table && line.size() <= 3) in_table = false;
      if (in_table) tables.back().push_back(line);
    }
  }
  // More than one table is required, so the run has at least one step after its start.
  ASSERT_GT(tables.size(), 1u);
  QV::Model& model = water();
  while (model.atom_count() > 0) model.remove_atom(model.atom(0));
  QV::Default_builder builder;
  for (const std::string& row : tables.back()) {
    std::istringstream words(row);
    std::string symbol;
    words >> symbol;
    builder.add_atom(model, QV::Element(symbol.c_str()));
  }
  install_stand_in("firefly", recorded("dvb_gopt_a"));
  Panel_GAMESS& panel = open();
  panel.comboBox_RUNTYP->setCurrentText("OPTIMIZE");
  run(panel);
  EXPECT_EQ(status(), "Firefly finished NORMALLY");
  for (int i = 0; i < model.atom_count(); ++i) {
    std::istringstream words(tables.back()[i]);
    std::string symbol;
    double charge, x, y, z;
    // Each row reads as symbol, charge, x, y, z.
    words >> symbol >> charge >> x >> y >> z;
    EXPECT_EQ(model.atom(i).x(), x) << i;
    EXPECT_EQ(model.atom(i).y(), y) << i;
    EXPECT_EQ(model.atom(i).z(), z) << i;
  }
  const std::string messages = info();
  EXPECT_NE(messages.find("Gradient 1 Max 0.0798433"), std::string::npos) << messages;
  EXPECT_NE(messages.find("RMS 0.0228973"), std::string::npos);
  EXPECT_NE(messages.find("Gradient 2 Max 0.182357"), std::string::npos);
  EXPECT_NE(messages.find("EQUILIBRIUM GEOMETRY LOCATED"), std::string::npos);
  // An optimisation reports gradients and the located geometry but no final or single-point
  // energy, and it leaves the X energy box at 0.
  EXPECT_EQ(messages.find("FINAL ENERGY"), std::string::npos);
  EXPECT_EQ(messages.find(" E = -379"), std::string::npos);
  EXPECT_EQ(panel.doubleSpinBox_with_BSSE_x->value(), 0);
}

// A hand-made output checks that net charges go to the water atoms in order and that the moments
// are reported.
TEST_F(Firefly_panel, net_charges_and_moments_of_a_hand_made_output) {
  install_stand_in("firefly", source_file("tests/fixtures/quantum/firefly_net_charges_hand_made.out"));
  Panel_GAMESS& panel = open();
  run(panel);
  EXPECT_EQ(status(), "Firefly finished NORMALLY");
  const double expected[] = {-0.812345, 0.406172, 0.406173};
  // The charges must equal the printed values exactly.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(water().atom(i).charge(), expected[i]) << i;
  const std::string messages = info();
  EXPECT_NE(messages.find("ATOM CHARGE"), std::string::npos) << messages;
  EXPECT_NE(messages.find("XX 0.1 YY 0.2 ZZ 0.3"), std::string::npos);
  // The reader is out of both blocks again: the energy after them is reported.
  EXPECT_NE(messages.find(" E = -76.0107465155 Hartree"), std::string::npos);
}

// Setting the X and Y energies recomputes the extrapolated energy at once.
TEST_F(Firefly_panel, extrapolation_follows_the_two_point_formula) {
  Panel_GAMESS& panel = open();
  panel.doubleSpinBox_with_BSSE_x->setValue(-76.40);
  panel.doubleSpinBox_with_BSSE_y->setValue(-76.35);
  // (X³·Ex − Y³·Ey) / (X³ − Y³) with X = 4, Y = 3: (64·(−76.40) − 27·(−76.35)) / 37.
  EXPECT_NEAR(panel.doubleSpinBox_E->value(), (64 * -76.40 - 27 * -76.35) / 37, 5e-9);
  // The input boxes show only the decimals they need, while the result box shows eight.
  EXPECT_EQ(panel.doubleSpinBox_with_BSSE_x->text().toStdString(), "-76.4");
  EXPECT_EQ(panel.doubleSpinBox_with_BSSE_y->text().toStdString(), "-76.35");
  EXPECT_EQ(panel.doubleSpinBox_E->text().toStdString(), "-76.43648649");
  // Equal levels give no limit: the box keeps its value and the user is told why.
  panel.doubleSpinBox_Y->setValue(4);
  EXPECT_EQ(panel.doubleSpinBox_E->text().toStdString(), "-76.43648649");
  EXPECT_EQ(status(), "No extrapolation: the levels X and Y must differ.");
  // A non-finite power (zero to a negative power) leaves it too.
  panel.doubleSpinBox_Y->setValue(0);
  EXPECT_EQ(panel.doubleSpinBox_E->text().toStdString(), "-76.43648649");
  EXPECT_EQ(status(), "No extrapolation: the extrapolated energy is not a finite number.");
}

// Check writes an input that starts with EXETYP=CHECK and runs it, then releases and re-enables
// its button. The next Tune writes EXETYP=RUN, so the check setting does not stick.
TEST_F(Firefly_panel, check_writes_a_check_input_and_runs_it) {
  install_stand_in("firefly", recorded("water_mp2"));
  Panel_GAMESS& panel = open();
  panel.pushButton_Check->click();
  ASSERT_TRUE(wait_for_end(panel, 30));
  EXPECT_EQ(km_test::whole_file(root() + "Work/Firefly/input").rfind(" $CONTRL EXETYP=CHECK   $END\n", 0), 0u);
  EXPECT_FALSE(panel.pushButton_Check->isChecked());
  EXPECT_TRUE(panel.pushButton_Check->isEnabled());
  EXPECT_EQ(status(), "Firefly finished NORMALLY");
  EXPECT_EQ(tuned().rfind(" $CONTRL EXETYP=RUN      $END\n", 0), 0u);
}

TEST_F(Firefly_panel, options_tab_takes_the_buttons_away) {
  Panel_GAMESS& panel = open();
  // Basis tab 2 takes away both Check and Run, and tab 0 gives them back.
  panel.tabWidget_Basis->setCurrentIndex(2);
  EXPECT_FALSE(panel.pushButton_Check->isEnabled());
  EXPECT_FALSE(window().toolButton_Run->isEnabled());
  panel.tabWidget_Basis->setCurrentIndex(0);
  EXPECT_TRUE(panel.pushButton_Check->isEnabled());
  EXPECT_TRUE(window().toolButton_Run->isEnabled());
}

TEST_F(Firefly_panel, path_file_names_the_program_folder) {
  // The program stands in another folder, named on the first line of path.txt (CR LF ended).
  fs::create_directories(root() + "elsewhere");
  fs::copy_file(source_file("tests/firefly_stand_in/firefly"), root() + "elsewhere/firefly");
  write_file("elsewhere/recording", recorded("water_mp2") + "\n");
  // Only the first line counts: its CR is dropped and the second line is ignored.
  write_file("Firefly/path.txt", root() + "elsewhere\r\nsecond line\n");
  Panel_GAMESS& panel = open();
  run(panel);
  EXPECT_EQ(status(), "Firefly finished NORMALLY") << warnings();
  EXPECT_TRUE(error_boxes.empty());
}

}  // namespace
