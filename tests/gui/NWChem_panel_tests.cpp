// The NWChem panel's form and input file, and its reader on the lines NWChem prints.
#include "Quantum_shell.h"

#include "Atom/Atom.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "NWChem_input.h"
#include "Panel_NWChem.h"
#include "support/Program_tree.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>

namespace {

using QV::Panel_NWChem;

std::string fixture(const char* name) { return km_test::whole_file(std::string(KM_SOURCE_DIR) + "/tests/fixtures/quantum/" + name); }

class NWChem_panel : public km_test::Quantum_shell {
 protected:
  Panel_NWChem& open() {
    Panel_NWChem& panel = Panel_NWChem::instance();
    panel.show_panel();
    return panel;
  }
  // Clicks the main window's Tune button and returns the text it wrote to Work/NWChem/nwchem.nw
  // under the test root. This is the same file that Run writes before it starts NWChem, so the
  // tests compare what a run would be given.
  std::string tuned(Panel_NWChem& /*panel*/) {
    window().toolButton_Tune->click();
    return km_test::whole_file(root() + "Work/NWChem/nwchem.nw");
  }
};

// With no control touched, the written input must equal the water fixture byte for byte, and the
// status line must say the input was generated.
TEST_F(NWChem_panel, default_form_writes_the_water_input) {
  Panel_NWChem& panel = open();
  EXPECT_EQ(tuned(panel), fixture("nwchem_water.nw"));
  EXPECT_EQ(status(), "NWChem input generated.");
}

// Both halves use the same panel. The Optimize half changes only the run type, the basis row and
// the accuracy, so it keeps the "scf" method set for the Electrostatics half, and its fixture is
// written for that method.
TEST_F(NWChem_panel, run_types_write_their_blocks) {
  Panel_NWChem& panel = open();
  panel.comboBox_RUNTYP->setCurrentText("Electrostatics");
  panel.listWidget_Basis->setCurrentRow(3);
  panel.comboBox_Task->setCurrentText("scf");
  EXPECT_EQ(tuned(panel), fixture("nwchem_water_esp.nw"));
  panel.comboBox_RUNTYP->setCurrentText("Optimize");
  // Choosing a run type must also switch the stacked options page to the page whose object name
  // matches it.
  EXPECT_EQ(panel.stackedWidget->currentWidget()->objectName(), "Optimize");
  panel.listWidget_Basis->setCurrentRow(2);
  panel.comboBox_Calc->setCurrentText("Fast");
  EXPECT_EQ(tuned(panel), fixture("nwchem_water_opt.nw"));
}

TEST_F(NWChem_panel, form_choices_reach_their_lines) {
  // Every row sets all five controls because the rows share one panel, and an unset control would
  // keep the previous row's choice. With method "scf", Normal accuracy still writes an mp2 block
  // with tight and freeze atomic before "task scf energy", while Fast writes no "mp2" at all. So
  // the accuracy, not only the method, decides that block. With Optimize, Accurate puts TIGHT,
  // eprec 1e-06 and maxiter 2000 in the driver block and no LOOSE. Normal puts DEFAULT there and
  // no TIGHT.
  const struct {
    const char* run_type;
    int basis_row;
    const char* method;
    const char* accuracy;
    int charge;
    const char* present;  // a run of whole lines the file must hold
    const char* absent;   // a text the file must not hold
  } cases[] = {
      {"Energy", 6, "direct_mp2", "Normal", 0, "basis spherical\n * library aug-cc-pvdz\nend \n", "cartesian"},
      {"Energy", 15, "ccsd(t)", "Normal", 0, "basis spherical\n * library d-aug-cc-pv6z\n", "esp"},
      {"Energy", 0, "ccsd", "Accurate", -99, "charge -99\n", "driver"},
      {"Energy", 4, "scf", "Normal", 0, "mp2 \n tight \n freeze atomic \nend \n\ntask scf energy\n\n\n", "task esp"},
      {"Optimize", 4, "mp2", "Accurate", 1, "driver \n clear \n TIGHT\n eprec   1e-06\n maxiter 2000\nend \n\nmp2 \n",
       "LOOSE"},
      {"Optimize", 4, "mp2", "Normal", 0, " DEFAULT\n", "TIGHT"},
      {"Energy", 4, "scf", "Fast", 0, "end \n\ntask scf energy\n", "mp2"},
  };
  Panel_NWChem& panel = open();
  for (const auto& c : cases) {
    // Labels a failure with its row's run type, method and accuracy, so the failing case can be
    // found in the table.
    SCOPED_TRACE(std::string(c.run_type) + " " + c.method + " " + c.accuracy);
    panel.comboBox_RUNTYP->setCurrentText(c.run_type);
    panel.listWidget_Basis->setCurrentRow(c.basis_row);
    panel.comboBox_Task->setCurrentText(c.method);
    panel.comboBox_Calc->setCurrentText(c.accuracy);
    panel.spinBox_Charge->setValue(c.charge);
    const std::string text = tuned(panel);
    // The whole file goes into the failure message so a missing run of lines can be seen in
    // context.
    EXPECT_NE(text.find(c.present), std::string::npos) << text;
    EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
  }
}

// The file name's two quotes and its newline each become one space, so "/tmp/my
// \"best\"\nwater.qvl" is written as "/tmp/my  best  water.qvl" with two spaces at each spot. The
// gradient's newline also becomes a space. That keeps "task shell rm" on the eprec line, and no
// line can begin with "task shell".
TEST_F(NWChem_panel, typed_text_and_file_names_cannot_break_the_input_structure) {
  Panel_NWChem& panel = open();
  water().kit().file_name = "/tmp/my \"best\"\nwater.qvl";
  panel.comboBox_RUNTYP->setCurrentText("Optimize");
  panel.lineEdit_Gradient->setText("1e-4\ntask shell rm");
  const std::string text = tuned(panel);
  // The title also carries the default basis 6-311++G(2d,2p) and the run type, so the sanitised
  // name must sit inside one quoted title line.
  EXPECT_NE(text.find("title \"/tmp/my  best  water.qvl 6-311++G(2d,2p) Optimize\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" eprec   1e-4 task shell rm\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("\ntask shell"), std::string::npos);
}

// 1.23456789012345678 has more digits than fifteen significant ones, so it is written as
// 1.23456789012346. 1e-20 keeps its exponent form rather than collapsing to 0. The "# 2" and "# 3"
// tags number the atoms from one, for indices 1 and 2.
TEST_F(NWChem_panel, coordinates_keep_fifteen_significant_digits) {
  water().atom(1).set_x(1.23456789012345678);
  water().atom(2).set_x(1e-20);
  Panel_NWChem& panel = open();
  const std::string text = tuned(panel);
  EXPECT_NE(text.find(" H    1.23456789012346 0.586 0   # 2\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" H    1e-20 0.586 0   # 3\n"), std::string::npos) << text;
}

TEST_F(NWChem_panel, an_input_that_cannot_be_written_is_reported_and_nothing_starts) {
  // A folder in place of the input file: it can not be written.
  write_file("Work/NWChem/nwchem.nw/keep", "");
  // The fake nwchem script would leave a marker in Work/ran if it ever started. Work/ran must read
  // back empty at the end, which shows that the run was never launched after the write failed.
  install_script("nwchem/bin/nwchem", "echo started > ../../Work/ran\n");
  Panel_NWChem& panel = open();
  window().toolButton_Run->click();
  // ASSERT stops the test if the panel never reports an end, so the warning checks never read a
  // run that is still going.
  ASSERT_TRUE(wait_for_end(panel, 10));
  EXPECT_NE(warnings().find("Can not write the NWChem input file"), std::string::npos) << warnings();
  EXPECT_NE(status(), "NWChem input generated.");
  EXPECT_EQ(km_test::whole_file(root() + "Work/ran"), "");
}

// Lines of NWChem's output of the forms NWChem 7.0.2 prints them.
const char* const marker_lines =
    "            Nuclear Dipole moment (a.u.) \n"
    " Dipole moment                                  0.942631\n"
    "         Total SCF energy =    -76.017462284577\n"
    "          Total MP2 energy           -76.2\n"
    "          Total CCSD energy:         -76.3\n"
    "          Total CCSD(T) energy:      -76.4\n"
    " *** ERROR in the input\n"
    " EXECUTION OF NWChem TERMINATED ABNORMALLY ERROR!\n";

// A final geometry table in the layout the reader takes atoms from: a units line, column titles, a
// dashed rule, then one row per atom with number, tag, charge and X Y Z in angstroms, and a
// closing blank line.
const char* const coordinate_table =
    " Output coordinates in angstroms (scale by  1.889725989 to convert to a.u.)\n"
    "\n"
    "  No.       Tag          Charge          X              Y              Z\n"
    " ---- ---------------- ---------- -------------- -------------- --------------\n"
    "    1 O                    8.0000     0.00000000     0.00000000     0.11000000\n"
    "    2 H                    1.0000     0.75000000     0.58000000     0.00000000\n"
    "    3 H                    1.0000    -0.75000000     0.58000000     0.00000000\n"
    "\n";

// The script only prints the marker lines. The reader must skip the nuclear dipole line, echo the
// total dipole with its spacing squeezed, and turn each total energy into a Hartree and kcal/mol
// report. For example, -76.2 × 627.509608 gives -47816.2321296.
TEST_F(NWChem_panel, markers_report_energies_dipoles_and_errors) {
  write_file("Work/lines.txt", marker_lines);
  install_script("nwchem/bin/nwchem", "cat ../../Work/lines.txt\n");
  Panel_NWChem& panel = open();
  window().toolButton_Run->click();
  ASSERT_TRUE(wait_for_end(panel, 20));
  const std::string messages = info();
  EXPECT_EQ(messages.find("Nuclear Dipole"), std::string::npos);
  EXPECT_NE(messages.find(squeezed(" Dipole moment                                  0.942631")), std::string::npos);
  // kcal/mol by 627.509608 per Hartree, 15 significant digits.
  for (const char* report : {" E = -76.017462284577 Hartree -47701.6879593497 kcal/mol",
                             " E (MP2) = -76.2 Hartree -47816.2321296 kcal/mol",
                             " E (CCSD) = -76.3 Hartree -47878.9830904 kcal/mol",
                             " E CCSD(T) = -76.4 Hartree -47941.7340512 kcal/mol"})
    EXPECT_NE(messages.find(report), std::string::npos) << report << "\n" << messages;
  // The CCSD(T) line also contains "CCSD" and an energy. This check shows that its -76.4 is not
  // also reported as a plain CCSD energy.
  EXPECT_EQ(messages.find("E (CCSD) = -76.4"), std::string::npos);
  // Only the abnormal-termination line opens an error box. The "*** ERROR" line reaches the
  // warnings alone, and both lines must be found there.
  ASSERT_EQ(error_boxes.size(), 1u);
  EXPECT_EQ(error_boxes[0], " EXECUTION OF NWChem TERMINATED ABNORMALLY ERROR!");
  EXPECT_NE(warnings().find("*** ERROR in the input"), std::string::npos);
  EXPECT_NE(warnings().find("TERMINATED ABNORMALLY ERROR!"), std::string::npos);
}

// The same printed output is read twice. With the default run type the atoms stay put and the SCF
// energy is reported. With Optimize the atoms take the table's coordinates and no energy is
// reported.
TEST_F(NWChem_panel, only_an_optimisation_moves_atoms_and_it_reports_no_energies) {
  write_file("Work/table.txt", std::string(coordinate_table) + "         Total SCF energy =    -75.6\n");
  install_script("nwchem/bin/nwchem", "cat ../../Work/table.txt\n");
  Panel_NWChem& panel = open();
  window().toolButton_Run->click();
  ASSERT_TRUE(wait_for_end(panel, 20));
  // The table gives the oxygen z 0.11, yet the default run must leave it at 0.
  EXPECT_EQ(water().atom(0).z(), 0);
  EXPECT_NE(info().find(" E = -75.6 Hartree"), std::string::npos);
  // Clears the info pane so the final check sees only what the Optimize run printed.
  window().info->clear();
  panel.comboBox_RUNTYP->setCurrentText("Optimize");
  window().toolButton_Run->click();
  ASSERT_TRUE(wait_for_end(panel, 20));
  // Table rows 1 to 3 go to atom indices 0 to 2. Exact equality holds because "0.11000000" and the
  // literal 0.11 convert to the same double.
  EXPECT_EQ(water().atom(0).z(), 0.11);
  EXPECT_EQ(water().atom(1).x(), 0.75);
  EXPECT_EQ(water().atom(2).y(), 0.58);
  EXPECT_EQ(info().find(" E = -75.6"), std::string::npos);
}

}  // namespace
