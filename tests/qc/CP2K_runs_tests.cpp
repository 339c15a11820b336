// CP2K 2023.1 run for real from the CP2K panel, in a 10 Å cell with the smallest basis set so
// each run takes seconds: results read into the model are compared with CP2K's own output.
#include "Quantum_shell.h"

#include "Atom/Atom.h"
#include "Model/Model.h"
#include "Panel_CP2K.h"
#include "support/Program_tree.h"
#include "support/Installed.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using QV::Panel_CP2K;

class CP2K_run : public km_test::Quantum_shell {
 protected:
  void SetUp() override {
    Quantum_shell::SetUp();
    if (!link_installed("cp2k", "CP2K/cp2k")) KM_SKIP_MISSING("CP2K is not installed");
  }
  void run(const char* run_type) {
    Panel_CP2K& panel = Panel_CP2K::instance();
    panel.show_panel();
    panel.comboBox_RUNTYP->setCurrentText(run_type);
    panel.doubleSpinBox_cell->setValue(10);
    panel.listWidget_Basis->setCurrentRow(0);  // SZV-GTH
    window().toolButton_Run->click();
    ASSERT_TRUE(wait_for_end(panel, 600));
    EXPECT_EQ(status(), "CP2K finished NORMALLY") << warnings();
    std::istringstream output(km_test::whole_file(root() + "Work/CP2K/CP2K-output"));
    for (std::string line; std::getline(output, line);) lines.push_back(line);
  }
  double printed_energy() const {
    for (const std::string& line : lines)
      if (line.find("Total energy:") != std::string::npos) return std::stod(words_of(line)[2]);
    return 0;
  }
  std::vector<std::string> lines;
};

TEST_F(CP2K_run, energy_is_reported_as_CP2K_prints_it) {
  run("Energy");
  const double energy = printed_energy();
  ASSERT_LT(energy, -16.5);  // the valence energy of water with GTH pseudopotentials, about -17 Hartree
  char expected[200];
  std::snprintf(expected, sizeof expected, " E = %.15g Hartree %.15g kcal/mol", energy, energy * 627.509608);
  EXPECT_NE(info().find(expected), std::string::npos) << expected << "\n" << info();
  EXPECT_NE(info().find("Dipole moment [Debye]"), std::string::npos);
}

TEST_F(CP2K_run, RESP_charges_go_into_the_atoms_and_sum_to_the_total_charge) {
  run("Electrostatics");
  std::vector<double> charges;
  for (const std::string& line : lines)
    if (line.rfind("  RESP ", 0) == 0) charges.push_back(std::stod(words_of(line).back()));
  ASSERT_EQ(charges.size(), 3u);
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(water().atom(i).charge(), charges[i]) << i;
    sum += water().atom(i).charge();
  }
  EXPECT_NEAR(sum, 0, 1e-6);
  EXPECT_LT(charges[0], -0.3);
  EXPECT_NEAR(charges[1], charges[2], 1e-3);  // the two hydrogens are mirror images
}

// The input edited by hand to stop the SCF after two steps: CP2K says the SCF did not converge,
// then prints RESP charges and a dipole all the same, and ends normally. None of it is taken;
// the next run, converged, is.
TEST_F(CP2K_run, a_run_whose_SCF_did_not_converge_is_a_failure_that_changes_nothing) {
  const std::vector<double> before = {-0.8, 0.4, 0.4};
  for (int i = 0; i < 3; ++i) water().atom(i).set_charge(before[i]);
  Panel_CP2K& panel = Panel_CP2K::instance();
  panel.show_panel();
  panel.comboBox_RUNTYP->setCurrentText("Electrostatics");
  panel.doubleSpinBox_cell->setValue(10);
  panel.listWidget_Basis->setCurrentRow(0);  // SZV-GTH
  window().toolButton_Tune->click();
  std::string input = km_test::whole_file(root() + "Work/CP2K/CP2K.input");
  const size_t at = input.find("MAX_SCF 1000");
  ASSERT_NE(at, std::string::npos) << input;
  write_file("Work/CP2K/CP2K.input", input.replace(at, 12, "MAX_SCF 2"));
  window().toolButton_Start->click();
  ASSERT_TRUE(wait_for_end(panel, 600));
  std::istringstream output(km_test::whole_file(root() + "Work/CP2K/CP2K-output"));
  std::string verdict;
  double energy = 0;
  int charges = 0;
  for (std::string line; std::getline(output, line);) {
    if (line.find("SCF run NOT converged") != std::string::npos) verdict = line.substr(line.find_first_not_of(' '));
    if (line.find("Total energy:") != std::string::npos) energy = std::stod(words_of(line)[2]);
    if (line.rfind("  RESP ", 0) == 0) ++charges;
  }
  ASSERT_FALSE(verdict.empty());
  ASSERT_NE(energy, 0);
  ASSERT_EQ(charges, 3);
  expect_not_converged("CP2K", verdict, energy, before);
  EXPECT_EQ(info().find("RESP"), std::string::npos) << info();
  EXPECT_EQ(info().find("Dipole moment"), std::string::npos) << info();
  // Run writes the input anew: the SCF converges and its charges are taken.
  run("Electrostatics");
  std::vector<double> resp;
  for (const std::string& line : lines)
    if (line.rfind("  RESP ", 0) == 0) resp.push_back(std::stod(words_of(line).back()));
  ASSERT_EQ(resp.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(water().atom(i).charge(), resp[i]) << i;
}

// The input asks for paired electrons: water with charge 1 has 9, which CP2K refuses itself.
TEST_F(CP2K_run, an_odd_electron_count_ends_with_CP2Ks_own_reason) {
  Panel_CP2K& panel = Panel_CP2K::instance();
  panel.show_panel();
  panel.doubleSpinBox_cell->setValue(10);
  panel.listWidget_Basis->setCurrentRow(0);
  panel.spinBox_Charge->setValue(1);
  window().toolButton_Run->click();
  ASSERT_TRUE(wait_for_end(panel, 120));
  const std::string output = km_test::whole_file(root() + "Work/CP2K/CP2K-output");
  ASSERT_NE(output.find("Use the LSD option for an odd number of electrons"), std::string::npos) << output;
  EXPECT_EQ(status().rfind("CP2K ended abnormally with exit status 1: Use the LSD option for an odd number of electrons", 0),
            0u)
      << status();
}

TEST_F(CP2K_run, an_abort_is_reported_with_its_whole_message) {
  // A cell smaller than the molecule: CP2K stops at once with an error box.
  Panel_CP2K& panel = Panel_CP2K::instance();
  panel.show_panel();
  panel.doubleSpinBox_cell->setValue(1.5);
  panel.listWidget_Basis->setCurrentRow(0);
  window().toolButton_Run->click();
  ASSERT_TRUE(wait_for_end(panel, 120));
  // CP2K's box, the message right of its picture, from the [ABORT] line to the frame's end.
  std::istringstream output(km_test::whole_file(root() + "Work/CP2K/CP2K-output"));
  std::string message;
  bool in_box = false;
  for (std::string line; std::getline(output, line);) {
    if (line.find("[ABORT]") != std::string::npos) in_box = true;
    if (!in_box) continue;
    if (line.find_first_not_of(" *") == std::string::npos) break;
    std::istringstream words(line.substr(11, line.rfind('*') - 11));
    for (std::string w; words >> w;) message += (message.empty() ? "" : " ") + w;
  }
  ASSERT_NE(message.find("non-periodic"), std::string::npos) << message;
  ASSERT_EQ(error_boxes.size(), 1u);
  EXPECT_EQ(error_boxes[0], "CP2K stopped: " + message);
  EXPECT_NE(squeezed(warnings()).find("CP2K ended abnormally with exit status 1: " + message), std::string::npos)
      << warnings();
}

}  // namespace
