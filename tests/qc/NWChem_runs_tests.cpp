// NWChem 7.0.2 run for real from the NWChem panel: results read into the model are compared with
// the numbers in NWChem's own output.
#include "Quantum_shell.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Panel_NWChem.h"
#include "Model/Selection.h"
#include "Module_edit.h"
#include "Module_min.h"
#include "Module_base.h"
#include "Qt_file_commands.h"
#include "Storable/Storable.h"
#include "Qt_interface.h"
#include <QStandardPaths>
#include "support/Program_tree.h"
#include "support/Installed.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using QV::Panel_NWChem;

// The words of a line, one blank between each two.
std::string words_joined(const std::string& line) {
  std::istringstream stream(line);
  std::string out;
  for (std::string w; stream >> w;) out += (out.empty() ? "" : " ") + w;
  return out;
}

// The lines of a text.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

class NWChem_run : public km_test::Quantum_shell {
 protected:
  // Tune, then the input edited by hand as a user would: the block put before its task line.
  void tune_with_block(const std::string& block) {
    window().toolButton_Tune->click();
    std::string input = km_test::whole_file(root() + "Work/NWChem/nwchem.nw");
    const size_t task = input.find("task ");
    ASSERT_NE(task, std::string::npos) << input;
    write_file("Work/NWChem/nwchem.nw", input.insert(task, block));
  }
  void SetUp() override {
    Quantum_shell::SetUp();
    if (!link_installed("nwchem", "nwchem/bin/nwchem")) KM_SKIP_MISSING("NWChem is not installed");
  }
  Panel_NWChem& run(const char* run_type, int basis_row, const char* method, const char* accuracy) {
    Panel_NWChem& panel = Panel_NWChem::instance();
    panel.show_panel();
    panel.comboBox_RUNTYP->setCurrentText(run_type);
    panel.listWidget_Basis->setCurrentRow(basis_row);
    panel.comboBox_Task->setCurrentText(method);
    panel.comboBox_Calc->setCurrentText(accuracy);
    window().toolButton_Run->click();
    EXPECT_TRUE(wait_for_end(panel, 300));
    EXPECT_EQ(status(), "NWChem finished NORMALLY") << warnings();
    return panel;
  }
  std::vector<std::string> output() const {
    return lines_of(km_test::whole_file(root() + "Work/NWChem/NWChem-output"));
  }
};

TEST_F(NWChem_run, SCF_energy_is_reported_as_NWChem_prints_it) {
  run("Energy", 3, "scf", "Fast");
  double energy = 0;
  for (const std::string& line : output())
    if (line.find("Total SCF energy") != std::string::npos) energy = std::stod(words_of(line)[4]);
  ASSERT_LT(energy, -75.9);  // water at the 6-31+G* level, about -76.0 Hartree
  char expected[200];
  std::snprintf(expected, sizeof expected, " E = %.15g Hartree %.15g kcal/mol", energy, energy * 627.509608);
  EXPECT_NE(info().find(expected), std::string::npos) << expected << "\n" << info();
  // A single point leaves the model where it was.
  EXPECT_EQ(water().atom(1).x(), 0.757);
  EXPECT_EQ(water().atom(1).y(), 0.586);
}

TEST_F(NWChem_run, ESP_charges_go_into_the_atoms_and_sum_to_the_total_charge) {
  // NWChem echoes the title, which holds the file name: its words are not the ESP table's header.
  water().kit().file_name = "water ESP.xyz";
  run("Electrostatics", 3, "scf", "Fast");
  std::vector<double> charges;
  std::string dipole;
  const std::vector<std::string> lines = output();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("  ESP  ") != std::string::npos)
      for (size_t k = i + 3; k < i + 6; ++k) charges.push_back(std::stod(words_of(lines[k])[5]));
    if (lines[i].rfind(" Dipole moment", 0) == 0) dipole = lines[i];
  }
  ASSERT_EQ(charges.size(), 3u);
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(water().atom(i).charge(), charges[i]) << i;
    sum += water().atom(i).charge();
  }
  EXPECT_NEAR(sum, 0, 1e-6);
  EXPECT_LT(charges[0], -0.5);  // the oxygen carries the negative charge
  // Info shows the table's lines, and none of the lines that follow the echoed title.
  const std::string shown = info();
  for (size_t i = 0; i < lines.size() && lines[i].find("  ESP  ") == std::string::npos; ++i)
    if (words_of(lines[i]).size() >= 3 && lines[i].find("Total SCF energy") == std::string::npos) {
      EXPECT_EQ(shown.find(squeezed(lines[i])), std::string::npos) << lines[i];
    }
  EXPECT_EQ(warnings(), "");
  ASSERT_FALSE(dipole.empty());
  EXPECT_NE(info().find(squeezed(dipole)), std::string::npos) << dipole;
}

TEST_F(NWChem_run, optimisation_moves_the_atoms_to_NWChems_last_geometry) {
  run("Optimize", 2, "scf", "Fast");
  const std::vector<std::string> lines = output();
  size_t last = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("Output coordinates") != std::string::npos) last = i;
  ASSERT_GT(last, 0u);
  for (int atom = 0; atom < 3; ++atom) {
    const std::vector<std::string> w = words_of(lines[last + 4 + atom]);
    EXPECT_EQ(water().atom(atom).x(), std::stod(w[3])) << atom;
    EXPECT_EQ(water().atom(atom).y(), std::stod(w[4])) << atom;
    EXPECT_EQ(water().atom(atom).z(), std::stod(w[5])) << atom;
  }
  // The geometry changed: the O-H bond of the optimised water is not the 0.9579 Å it started with.
  const double dx = water().atom(1).x() - water().atom(0).x(), dy = water().atom(1).y() - water().atom(0).y();
  EXPECT_GT(std::fabs(std::sqrt(dx * dx + dy * dy) - 0.95788), 1e-3);
}

// The ESP charges of the run's output, in atom order.
std::vector<double> esp_charges(const std::vector<std::string>& lines) {
  std::vector<double> charges;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("  ESP  ") != std::string::npos)
      for (size_t k = i + 3; k < i + 6 && k < lines.size(); ++k)
      {
        std::istringstream words(lines[k]);
        std::string w;
        for (int n = 0; n < 6 && words >> w; ++n) {
        }
        charges.push_back(std::stod(w));
      }
  return charges;
}

TEST_F(NWChem_run, start_after_the_model_moved_is_refused_and_an_input_edited_by_hand_runs) {
  run("Electrostatics", 3, "scf", "Fast");
  const std::vector<std::string> first = output();
  const std::vector<double> before = esp_charges(first);
  ASSERT_EQ(before.size(), 3u);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(water().atom(i).charge(), before[i]);
  // The hydrogens move out; Start would run the old geometry's input.
  water().atom(1).set_x(0.8);
  water().atom(2).set_x(-0.8);
  window().toolButton_Start->click();
  Panel_NWChem& panel = Panel_NWChem::instance();
  ASSERT_TRUE(wait_for_end(panel, 60));
  const std::string refusal = "The model changed since its NWChem input was written: press Run";
  EXPECT_NE(warnings().find(refusal), std::string::npos) << warnings();
  EXPECT_EQ(status().rfind(refusal, 0), 0u) << status();
  EXPECT_EQ(output(), first);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(water().atom(i).charge(), before[i]);
  // Run writes the input for the model as it is: NWChem's charges at the new geometry.
  window().toolButton_Run->click();
  ASSERT_TRUE(wait_for_end(panel, 300));
  const std::vector<double> moved = esp_charges(output());
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_GT(std::fabs(moved[0] - before[0]), 1e-3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(water().atom(i).charge(), moved[i]);
  // The input written, then edited by hand (a smaller basis), runs as edited on Start.
  window().toolButton_Tune->click();
  const std::string input_path = root() + "Work/NWChem/nwchem.nw";
  std::string input = km_test::whole_file(input_path);
  const size_t basis = input.find(" * library 6-31+G*");
  ASSERT_NE(basis, std::string::npos) << input;
  input.replace(basis, std::string(" * library 6-31+G*").size(), " * library 3-21G");
  write_file("Work/NWChem/nwchem.nw", input);
  window().toolButton_Start->click();
  ASSERT_TRUE(wait_for_end(panel, 300));
  EXPECT_EQ(status(), "NWChem finished NORMALLY") << warnings();
  const std::vector<std::string> edited_run = output();
  bool small_basis = false;
  for (const std::string& line : edited_run) small_basis = small_basis || line.find("3-21G") != std::string::npos;
  EXPECT_TRUE(small_basis);
  const std::vector<double> edited = esp_charges(edited_run);
  ASSERT_EQ(edited.size(), 3u);
  EXPECT_GT(std::fabs(edited[0] - moved[0]), 1e-3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(water().atom(i).charge(), edited[i]);
}

TEST_F(NWChem_run, an_optimisation_holds_its_model_until_it_ends) {
  QV::Module_min::instance().install();
  QV::Module_edit::instance().install();
  Panel_NWChem& panel = Panel_NWChem::instance();
  panel.show_panel();
  panel.comboBox_RUNTYP->setCurrentText("Optimize");
  panel.listWidget_Basis->setCurrentRow(2);
  panel.comboBox_Task->setCurrentText("scf");
  window().toolButton_Run->click();
  ASSERT_TRUE(panel.running());
  // Meanwhile the clash removal and an edit of the same model are refused, naming the job.
  water().kit().selection().select_atom(water().atom(2), true);
  for (const char* item : {"&Remove clashes", "&Delete atoms"}) {
    QAction* action = QV::Qt_interface::find_action(item);
    ASSERT_NE(action, nullptr) << item;
    action->trigger();
  }
  EXPECT_EQ(water().atom_count(), 3);
  EXPECT_EQ(water().atom(1).x(), 0.757);
  const std::string w = warnings();
  for (const char* message : {"An NWChem job is running on the model: it can not be minimised until it ends.",
                              "An NWChem job is running on the model: its atoms can not be changed until it ends."})
    EXPECT_NE(w.find(message), std::string::npos) << message << "\n" << w;
  ASSERT_TRUE(wait_for_end(panel, 300));
  EXPECT_EQ(status(), "NWChem finished NORMALLY");
  EXPECT_EQ(water().kit().busy, 0);
  // The model holds NWChem's last geometry.
  const std::vector<std::string> lines = output();
  size_t last = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("Output coordinates") != std::string::npos) last = i;
  ASSERT_GT(last, 0u);
  for (int atom = 0; atom < 3; ++atom) EXPECT_EQ(water().atom(atom).x(), std::stod(words_of(lines[last + 4 + atom])[3]));
}

// The input edited by hand to stop the SCF after two iterations, alone and before MP2: NWChem
// says the SCF failed to converge, prints its energy all the same and stops. The run is a
// failure, named by NWChem's own line, and nothing of it is taken.
TEST_F(NWChem_run, a_run_whose_SCF_did_not_converge_is_a_failure_that_changes_nothing) {
  const std::vector<double> before = {-0.8, 0.4, 0.4};
  for (int i = 0; i < 3; ++i) water().atom(i).set_charge(before[i]);
  Panel_NWChem& panel = Panel_NWChem::instance();
  panel.show_panel();
  panel.comboBox_RUNTYP->setCurrentText("Electrostatics");
  panel.listWidget_Basis->setCurrentRow(3);
  for (const char* method : {"scf", "direct_mp2"}) {
    SCOPED_TRACE(method);
    panel.comboBox_Task->setCurrentText(method);
    window().info->clear();
    window().warn->clear();
    ASSERT_NO_FATAL_FAILURE(tune_with_block("scf\n maxiter 2\nend\n\n"));
    window().toolButton_Start->click();
    ASSERT_TRUE(wait_for_end(panel, 300));
    std::string verdict;
    double energy = 0;
    for (const std::string& line : output()) {
      if (line.find("failed to converge") != std::string::npos) verdict = words_joined(line);
      if (line.find("Total SCF energy") != std::string::npos) energy = std::stod(words_of(line)[4]);
    }
    ASSERT_EQ(verdict, "Calculation failed to converge");
    ASSERT_LT(energy, -75.9);
    expect_not_converged("NWChem", verdict, energy, before);
  }
}

// The input edited by hand to stop the optimiser after two steps: NWChem says it failed to
// converge and ends. The steps it wrote into the model are taken back and the run is a failure
// named by NWChem's own line.
TEST_F(NWChem_run, an_optimisation_that_runs_out_of_steps_is_a_failure_that_moves_nothing) {
  const double found[3][3] = {{0, 0, 0}, {0.9, 0.7, 0}, {-0.9, 0.7, 0}};
  for (int i = 0; i < 3; ++i) water().atom(i).set_position(found[i][0], found[i][1], found[i][2]);
  Panel_NWChem& panel = Panel_NWChem::instance();
  panel.show_panel();
  panel.comboBox_RUNTYP->setCurrentText("Optimize");
  panel.listWidget_Basis->setCurrentRow(2);
  panel.comboBox_Task->setCurrentText("scf");
  ASSERT_NO_FATAL_FAILURE(tune_with_block("driver\n maxiter 2\nend\n\n"));
  window().toolButton_Start->click();
  ASSERT_TRUE(wait_for_end(panel, 300));
  std::string verdict;
  double energy = 0;
  int steps = 0;
  for (const std::string& line : output()) {
    if (line.find("Failed to converge") != std::string::npos) verdict = words_joined(line);
    if (line.find("Total SCF energy") != std::string::npos) energy = std::stod(words_of(line)[4]);
    steps += line.find("Output coordinates") != std::string::npos;
  }
  ASSERT_EQ(verdict, "Failed to converge in maximum number of steps or available time");
  ASSERT_GT(steps, 2);  // NWChem printed the geometries of its steps
  expect_not_converged("NWChem", verdict, energy, {0, 0, 0}, "geometry optimisation");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(water().atom(i).x(), found[i][0]) << i;
    EXPECT_EQ(water().atom(i).y(), found[i][1]) << i;
    EXPECT_EQ(water().atom(i).z(), found[i][2]) << i;
  }
}

// The input asks for paired electrons: water with charge 1 has 9, which NWChem refuses itself.
TEST_F(NWChem_run, an_odd_electron_count_ends_with_NWChems_own_reason) {
  Panel_NWChem& panel = Panel_NWChem::instance();
  panel.show_panel();
  panel.listWidget_Basis->setCurrentRow(3);
  panel.comboBox_Task->setCurrentText("scf");
  panel.spinBox_Charge->setValue(1);
  window().toolButton_Run->click();
  ASSERT_TRUE(wait_for_end(panel, 120));
  std::string reason;
  for (const std::string& line : output())
    if (line.find("electrons is not even") != std::string::npos) reason = words_joined(line);
  ASSERT_FALSE(reason.empty());
  EXPECT_EQ(squeezed(status()).rfind("NWChem ended abnormally with exit status 255: " + reason, 0), 0u) << status();
}

// File > Save as to a new name while NWChem computes the ESP charges, and nothing else: the job
// ends normally and its charges, as NWChem printed them, go into the model.
TEST_F(NWChem_run, a_save_as_during_the_job_lets_its_charges_in) {
  QV::Module_base::instance().install();
  QV::Current_folder::shared_folder = QString::fromStdString(root() + "Work");
  const std::string saved = root() + "Work/water saved.qvl";
  answer_dialogs([&saved](QDialog& d) {
    if (auto* dialog = qobject_cast<QFileDialog*>(&d)) {
      dialog->selectFile(QString::fromStdString(saved));
      return int(QDialog::Accepted);
    }
    return int(QMessageBox::Ok);
  });
  Panel_NWChem& panel = Panel_NWChem::instance();
  panel.show_panel();
  panel.comboBox_RUNTYP->setCurrentText("Electrostatics");
  panel.listWidget_Basis->setCurrentRow(3);
  panel.comboBox_Task->setCurrentText("scf");
  window().toolButton_Run->click();
  ASSERT_TRUE(panel.running()) << warnings();
  QAction* save_as = QV::Qt_interface::find_action("Sa&ve as...");
  ASSERT_NE(save_as, nullptr);
  save_as->trigger();
  ASSERT_TRUE(panel.running()) << "the save came after the job";
  ASSERT_EQ(std::string(water().kit().storable().file_name().c_str()), saved) << warnings();
  ASSERT_TRUE(wait_for_end(panel, 300));
  EXPECT_EQ(status(), "NWChem finished NORMALLY") << warnings();
  EXPECT_EQ(warnings().find("refused"), std::string::npos) << warnings();
  const std::vector<double> charges = esp_charges(output());
  ASSERT_EQ(charges.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(water().atom(i).charge(), charges[i]) << i;
  EXPECT_LT(charges[0], -0.5);
}

TEST_F(NWChem_run, a_failure_is_reported_with_NWChems_own_cause) {
  // Iron hydroxide: NWChem's 6-31+G* library has no iron, and NWChem says so before it stops.
  QV::Default_builder builder;
  builder.add_atom(water(), QV::Element("Fe")).set_position(3, 0, 0);
  Panel_NWChem& panel = Panel_NWChem::instance();
  panel.show_panel();
  panel.listWidget_Basis->setCurrentRow(3);
  panel.comboBox_Task->setCurrentText("scf");
  window().toolButton_Run->click();
  ASSERT_TRUE(wait_for_end(panel, 120));
  std::string cause;
  for (const std::string& line : output())
    if (line.find("failed to locate basis") != std::string::npos) cause = line;
  ASSERT_FALSE(cause.empty());
  const std::string w = squeezed(warnings());
  const size_t at = w.find("NWChem ended abnormally with exit status ");
  ASSERT_NE(at, std::string::npos) << w;
  // NWChem's own line, in the same message as the exit status.
  EXPECT_NE(w.find(squeezed(words_joined(cause)), at), std::string::npos) << w;
  EXPECT_EQ(w.find('\n', at), std::string::npos) << w;
}

}  // namespace
