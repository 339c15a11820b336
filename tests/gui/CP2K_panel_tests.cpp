// The CP2K panel's input file, the jobs it refuses, and its reader on the lines CP2K prints.
#include "Quantum_shell.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/New_model.h"
#include "Project/Project.h"
#include "Panel_CP2K.h"
#include "support/Program_tree.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using QV::Panel_CP2K;

// Expected input files are read from the source tree's quantum fixtures, so the comparisons are
// byte for byte.
std::string fixture(const char* name) {
  return km_test::whole_file(std::string(KM_SOURCE_DIR) + "/tests/fixtures/quantum/" + name);
}

// Replaces the first occurrence of `from` in the text, which must hold it.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // A missing `from` throws instead of returning the text unchanged, so a case whose expected
  // change no longer matches the fixture fails at once instead of passing by chance.
  const size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("no " + from);
  return text.replace(at, from.size(), to);
}

// Runs on a quantum shell that supplies the water model, the status, info and warning texts, the
// fake program scripts and the wait for a job to end.
class CP2K_panel : public km_test::Quantum_shell {
 protected:
  // The panel is one instance, so repeated calls give the same panel until it is deleted.
  Panel_CP2K& open() {
    Panel_CP2K& panel = Panel_CP2K::instance();
    panel.show_panel();
    return panel;
  }
  // Tune writes the input without running anything; the result is read back from the job folder
  // Work/CP2K.
  std::string tuned() {
    window().toolButton_Tune->click();
    return km_test::whole_file(root() + "Work/CP2K/CP2K.input");
  }
  // The fake cp2k just prints the given text; ../lines.txt reaches Work/lines.txt from the job
  // folder, so the panel's reader sees exactly the lines the test wrote.
  void run_script(Panel_CP2K& panel, const std::string& output) {
    write_file("Work/lines.txt", output);
    install_script("CP2K/cp2k", "cat ../lines.txt\n");
    window().toolButton_Run->click();
    ASSERT_TRUE(wait_for_end(panel, 20));
  }
};

// The default form must give the water input, and switching the run type to Electrostatics must
// give the RESP one.
TEST_F(CP2K_panel, default_form_and_RESP_write_the_water_inputs) {
  Panel_CP2K& panel = open();
  EXPECT_EQ(tuned(), fixture("cp2k_water.input"));
  EXPECT_EQ(status(), "CP2K input generated.");
  panel.comboBox_RUNTYP->setCurrentText("Electrostatics");
  EXPECT_EQ(tuned(), fixture("cp2k_water_resp.input"));
}

// Each case changes one group of form fields and expects the default input with only its own lines
// altered.
TEST_F(CP2K_panel, form_choices_change_their_lines_only) {
  const std::string base = fixture("cp2k_water.input");
  const struct {
    const char* name;
    std::function<void(Panel_CP2K&)> choose;
    std::vector<std::pair<std::string, std::string>> changes;  // applied to every occurrence in turn
  } cases[] = {
      {"Accurate", [](Panel_CP2K& p) { p.comboBox_Calc->setCurrentText("Accurate"); },
       {{"MAX_SCF 1000 ", "MAX_SCF 10000 "}, {"EPS_SCF 1.0E-5 ", "EPS_SCF 1.0E-6 "}, {"ENERGY_GAP 0.2 ", "ENERGY_GAP 0.001 "}}},
      {"PADE", [](Panel_CP2K& p) { p.comboBox_DFT->setCurrentText("PADE (LDA)"); },
       {{"&XC_FUNCTIONAL BLYP", "&XC_FUNCTIONAL PADE"}, {"GTH-BLYP-q1", "GTH-PADE-q1"}, {"GTH-BLYP-q4", "GTH-PADE-q4"},
        {"GTH-BLYP-q5", "GTH-PADE-q5"}, {"GTH-BLYP-q6", "GTH-PADE-q6"}}},
      {"PBE, TZVP", [](Panel_CP2K& p) { p.comboBox_DFT->setCurrentText("PBE"); p.listWidget_Basis->setCurrentRow(3); },
       {{"&XC_FUNCTIONAL BLYP", "&XC_FUNCTIONAL PBE"}, {"aug-DZVP-GTH \n      POTENTIAL GTH-BLYP-q1", "TZVP-GTH \n      POTENTIAL GTH-PBE-q1"},
        {"aug-DZVP-GTH \n      POTENTIAL GTH-BLYP-q4", "TZVP-GTH \n      POTENTIAL GTH-PBE-q4"},
        {"aug-DZVP-GTH \n      POTENTIAL GTH-BLYP-q5", "TZVP-GTH \n      POTENTIAL GTH-PBE-q5"},
        {"aug-DZVP-GTH \n      POTENTIAL GTH-BLYP-q6", "TZVP-GTH \n      POTENTIAL GTH-PBE-q6"}}},
      {"charge, cell, cutoff",
       [](Panel_CP2K& p) {
         // With these values the lines become CHARGE -2, ABC 20.5 20.5 20.5 and CUTOFF 180.25, in
         // place of 0, 20 and 180.
         p.spinBox_Charge->setValue(-2);
         p.doubleSpinBox_cell->setValue(20.5);
         p.doubleSpinBox_cutof->setValue(180.25);
       },
       {{"CHARGE 0\n", "CHARGE -2\n"}, {"ABC 20 20 20\n", "ABC 20.5 20.5 20.5\n"}, {"CUTOFF 180 ", "CUTOFF 180.25 "}}},
  };
  // Each case gets a fresh panel that is deleted at the end, so one case's choices never carry
  // into the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Panel_CP2K* panel = &open();
    c.choose(*panel);
    std::string expected = base;
    // The pairs are applied in order to the default text, and each replaces the first match still
    // left.
    for (const auto& change : c.changes) expected = replaced(expected, change.first, change.second);
    EXPECT_EQ(tuned(), expected);
    panel->close();
    delete Panel_CP2K::existing();
  }
}

// A refused job must neither run the program nor write an input: the script would write Work/ran,
// and both files are expected empty at the end.
TEST_F(CP2K_panel, jobs_CP2K_can_not_take_are_refused_before_anything_starts) {
  install_script("CP2K/cp2k", "echo started > ../ran\n");
  Panel_CP2K& panel = open();
  panel.listWidget_Basis->setCurrentRow(1);  // DZV-GTH
  window().toolButton_Run->click();
  ASSERT_TRUE(wait_for_end(panel, 10));
  EXPECT_NE(warnings().find("the basis set DZV-GTH exists for H only, and atom 1 is O"), std::string::npos) << warnings();
  // Row 7 selects a basis limited to H, C, N and O, and the added sulfur becomes atom 4 after
  // water's three.
  panel.listWidget_Basis->setCurrentRow(7);
  QV::Default_builder().add_atom(water(), QV::Element("S"));
  window().toolButton_Run->click();
  ASSERT_TRUE(wait_for_end(panel, 10));
  EXPECT_NE(warnings().find("for H, C, N and O only, and atom 4 is S"), std::string::npos) << warnings();
  EXPECT_EQ(km_test::whole_file(root() + "Work/ran"), "");
  EXPECT_EQ(km_test::whole_file(root() + "Work/CP2K/CP2K.input"), "");
}

// The same reader must take RESP lines with the "RESP" type column and the older lines without it.
TEST_F(CP2K_panel, RESP_charges_of_either_layout_and_the_dipole_are_read) {
  Panel_CP2K& panel = open();
  // CP2K 2023.1's layout ("RESP" before the atom number), then the older one without it.
  run_script(panel,
             " RESP charges:\n  Type |   Atom   |    Charge\n\n"
             "  RESP       1  O    -0.653943\n  RESP       2  H     0.326966\n  RESP       3  H     0.326977\n"
             "  Total              -0.000000\n\n"
             "  Dipole moment [Debye]\n    X=  0.30161020E-04 Y=  0.17991252E+01 Z=  0.18957445E-04   Total=     1.79912524\n\n"
             "  Total energy:                                               -17.19168159715141\n"
             "  **** **** ******  **  PROGRAM ENDED AT                 2026-12-15 05:32:45.252\n");
  const double expected[] = {-0.653943, 0.326966, 0.326977};
  // The charges compare exactly, since each parsed decimal gives the same double as its literal.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(water().atom(i).charge(), expected[i]) << i;
  EXPECT_NE(info().find("Total= 1.79912524"), std::string::npos) << info();
  // The energy is shown in Hartree and in kcal/mol: -17.1916815971514 times about 627.51 gives
  // about -10787.95.
  EXPECT_NE(info().find(" E = -17.1916815971514 Hartree -10787.9453798893 kcal/mol"), std::string::npos) << info();
  EXPECT_EQ(status(), "CP2K finished NORMALLY");
  // Older layout: no type header and no RESP label, only number, element and charge.
  run_script(panel, " RESP charges:\n\n\n     1  O    -0.5\n     2  H     0.25\n     3  H     0.25\n  Total  0\n");
  const double older[] = {-0.5, 0.25, 0.25};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(water().atom(i).charge(), older[i]) << i;
}

// CP2K tells whether its SCF converged before the energy ("SCF run converged in") or only after
// it ("SCF run NOT converged"), and goes on to RESP charges and the dipole either way. Lines as
// CP2K 2023.1 printed them for water with MAX_SCF 1000 and with MAX_SCF 2.
TEST_F(CP2K_panel, only_a_converged_SCF_gives_an_energy_charges_and_a_dipole) {
  // The RESP header and the closing line are shared by the first two cases.
  const std::string resp = "\n STARTING RESP FIT\n\n RESP charges:\n  Type |   Atom   |    Charge\n\n";
  const std::string end = "\n  **** **** ******  **  PROGRAM ENDED AT                 2026-12-17 13:22:01.816\n";
  const struct {
    const char* name;
    std::string output;
    const char* energy;  // the energy shown, empty: none
    double charges[3];  // the model's charges after the run
    const char* dipole;  // the dipole line shown, empty: none
    std::string status;
  } cases[] = {
      {"converged",
       "  *** SCF run converged in    16 steps ***\n\n\n"
       "  Total energy:                                               -17.03564395047939\n" +
           resp +
           "  RESP       1  O    -0.776532\n  RESP       2  H     0.388266\n  RESP       3  H     0.388266\n"
           "  Total               0.000000\n\n"
           "  Dipole moment [Debye]\n"
           "    X=  0.24701274E-05 Y=  0.21795865E+01 Z= -0.72604469E-07   Total=     2.17958648\n\n" +
           end,
       "-17.0356439504794", {-0.776532, 0.388266, 0.388266}, "Total= 2.17958648", "CP2K finished NORMALLY"},
      {"not converged",
       "  Leaving inner SCF loop after reaching     2 steps.\n\n\n"
       "  Total energy:                                               -15.76806161093054\n\n"
       " *** WARNING in qs_scf.F:601 :: SCF run NOT converged ***\n\n" +
           resp +
           "  RESP       1  O     0.593601\n  RESP       2  H    -1.115372\n  RESP       3  H     0.521771\n"
           "  Total               0.000000\n\n"
           "  Dipole moment [Debye]\n"
           "    X= -0.52516561E+01 Y= -0.90212996E+00 Z= -0.20561813E+00   Total=     5.33254246\n\n" +
           end,
       "", {-0.8, 0.4, 0.4}, "",
       "CP2K failed: its SCF did not converge (*** WARNING in qs_scf.F:601 :: SCF run NOT converged ***). No energy, "
       "charges or positions of this run went into the model."},
      // The output ends with the energy: nothing came after it to say otherwise.
      {"output ends with the energy",
       "  Total energy:                                               -17.03564395047939\n", "-17.0356439504794",
       {-0.8, 0.4, 0.4}, "", "CP2K finished "},
  };
  // Electrostatics makes RESP charges and a dipole part of each run.
  Panel_CP2K& panel = open();
  panel.comboBox_RUNTYP->setCurrentText("Electrostatics");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Charges are reset before each case, so a case whose run must not touch the model expects
    // these same values afterwards.
    const double before[] = {-0.8, 0.4, 0.4};
    for (int i = 0; i < 3; ++i) water().atom(i).set_charge(before[i]);
    window().info->clear();
    window().warn->clear();
    run_script(panel, c.output);
    const std::string shown = info();
    // The energy line shows only in the cases that give one, and then with the expected value.
    EXPECT_EQ(shown.find(" E = ") != std::string::npos, *c.energy != 0) << shown;
    if (*c.energy) {
      EXPECT_NE(shown.find(std::string(" E = ") + c.energy + " Hartree"), std::string::npos) << shown;
    }
    // RESP lines and the dipole show together or not at all.
    EXPECT_EQ(shown.find("RESP ") != std::string::npos, *c.dipole != 0) << shown;
    EXPECT_EQ(shown.find("Dipole moment") != std::string::npos, *c.dipole != 0) << shown;
    if (*c.dipole) {
      EXPECT_NE(shown.find(c.dipole), std::string::npos) << shown;
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(water().atom(i).charge(), c.charges[i]) << i;
    EXPECT_EQ(status(), c.status);
    // When no energy is shown, the failure status must also reach the warnings.
    if (*c.energy == 0) {
      EXPECT_NE(warnings().find(c.status), std::string::npos) << warnings();
    }
  }
}

// After a refused Run, Start must not reuse the input that an earlier model left in the job
// folder.
TEST_F(CP2K_panel, after_a_refused_run_start_does_not_run_the_last_models_input) {
  const std::string resp = " RESP charges:\n  Type |   Atom   |    Charge\n\n"
                           "  RESP       1  O    -0.715437\n  RESP       2  H     0.357596\n"
                           "  RESP       3  H     0.357841\n  Total               0.000000\n";
  Panel_CP2K& panel = open();
  panel.comboBox_RUNTYP->setCurrentText("Electrostatics");
  // This real run for water leaves its input in the job folder.
  run_script(panel, resp);
  EXPECT_EQ(water().atom(0).charge(), -0.715437);
  // Hydrogen chloride becomes the current model: CP2K has no chlorine here, so Run is refused.
  QV::New_model("HCl").execute();
  QV::Model& hcl = QV::Project::instance().current_model();
  QV::Default_builder builder;
  builder.add_atom(hcl, QV::Element("H")).set_position(0, 0, 0);
  builder.add_atom(hcl, QV::Element("Cl")).set_position(1.27, 0, 0);
  // HCl's chlorine is atom 2, so Run is refused and names it in both the warnings and the status.
  window().toolButton_Run->click();
  ASSERT_TRUE(wait_for_end(panel, 10));
  EXPECT_NE(warnings().find("atom 2 is Cl"), std::string::npos) << warnings();
  EXPECT_NE(status().find("atom 2 is Cl"), std::string::npos) << status();
  // Start then runs nothing: the water input left in the job folder is not this model's.
  install_script("CP2K/cp2k", "echo ran > ../ran\ncat ../lines.txt\n");
  window().toolButton_Start->click();
  ASSERT_TRUE(wait_for_end(panel, 10));
  EXPECT_EQ(km_test::whole_file(root() + "Work/ran"), "");
  EXPECT_EQ(status(), "The CP2K input was written for the model of another window, not for this one: press Run to "
                      "write it for the model as it is and run it (or Tune, then Start).");
  // HCl's charges stay at 0, so nothing from the water run was read into it.
  EXPECT_EQ(hcl.atom(0).charge(), 0);
  EXPECT_EQ(hcl.atom(1).charge(), 0);
}

TEST_F(CP2K_panel, an_abort_box_is_reported_whole_with_the_exit_status) {
  // Boxes as CP2K 2023.1 prints them: the message may begin on the [ABORT] line or below it.
  const std::string rule = " *******************************************************************************\n";
  // The box art, split into shared top and foot parts, lets each case differ only in its message
  // lines.
  const std::string top = rule +
                          " *   ___                                                                       *\n"
                          " *  /   \\                                                                      *\n";
  const std::string feet = " *  O/|                                                                        *\n"
                           " * /| |                                                                        *\n";
  const struct {
    std::string box;
    const char* message;
  } cases[] = {
      {top + " * [ABORT]                                                                     *\n"
             " *  \\___/   The requested basis set <DZV-GTH> for element <O> was not found in *\n"
             " *    |                    the basis set files <GTH_BASIS_SETS>                *\n" +
           feet + " * / \\                                          aobasis/basis_set_types.F:1509 *\n" + rule,
       "The requested basis set <DZV-GTH> for element <O> was not found in the basis set files <GTH_BASIS_SETS> "
       "aobasis/basis_set_types.F:1509"},
      {top + " * [ABORT]   A non-periodic calculation has been requested but the system size *\n"
             " *  \\___/        exceeds the cell size in at least one of the non-periodic     *\n"
             " *    |                                 directions!                            *\n" +
           feet + " * / \\                                          topology_coordinate_util.F:341 *\n" + rule,
       "A non-periodic calculation has been requested but the system size exceeds the cell size in at least one of "
       "the non-periodic directions! topology_coordinate_util.F:341"},
  };
  Panel_CP2K& panel = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // The error boxes and warnings are cleared so that each case sees only its own report.
    error_boxes.clear();
    window().warn->clear();
    write_file("Work/lines.txt", c.box);
    // The script prints the box and then exits with status 1, which must show as one error box and
    // as a warning naming that status.
    install_script("CP2K/cp2k", "cat ../lines.txt\nexit 1\n");
    window().toolButton_Run->click();
    ASSERT_TRUE(wait_for_end(panel, 20));
    ASSERT_EQ(error_boxes.size(), 1u);
    // The expected message is the box text joined across its wrapped lines, without the art or the
    // borders.
    EXPECT_EQ(error_boxes[0], std::string("CP2K stopped: ") + c.message);
    EXPECT_NE(warnings().find(std::string("CP2K ended abnormally with exit status 1: ") + c.message), std::string::npos)
        << warnings();
  }
}

}  // namespace
