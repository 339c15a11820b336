// The job machinery the quantum panels share, driven through the NWChem panel with stand-in
// programs (shell scripts) in place of NWChem: start failure, crash, exit status, Stop, the model
// closed during a run, and the output pump.
#include "Quantum_shell.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_view.h"
#include "Model/New_model.h"
#include "Panel.h"
#include "Module_CP2K.h"
#include "Module_GAMESS.h"
#include "Module_NWChem.h"
#include "Panel_CP2K.h"
#include "Panel_GAMESS.h"
#include "Panel_NWChem.h"
#include "Panel_optimize.h"
#include "Model/Model_kit.h"
#include "Model/Selection.h"
#include "Storable/Storable.h"
#include "Module_edit.h"
#include "Module_energy.h"
#include "Module_min.h"
#include "Module_base.h"
#include "Qt_file_commands.h"
#include "Qt_interface.h"
#include "ChemTools/Force_field.h"
#include "Project/Project.h"
#include "Storable/Model_digest.h"
#include "Util/Program_folders.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QComboBox>
#include <QTextBrowser>
#include <QFileDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>
#include <QMessageBox>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using QV::Panel_NWChem;

// Runs the menu entry of that text, as a click on it would.
void trigger(const char* item) {
  QAction* action = QV::Qt_interface::find_action(item);
  ASSERT_NE(action, nullptr) << item;
  action->trigger();
}

const char* const program = "nwchem/bin/nwchem";

// Three lines of NWChem's ESP table as NWChem 7.0.2 prints them, with its header and end lines.
const char* const esp_table =
    "                                                  ESP   \n"
    "                                                        \n"
    " \n"
    "    1 O     0.000000    0.000000    0.000000   -0.851226\n"
    "    2 H     0.075700    0.058600    0.000000    0.425228\n"
    "    3 H    -0.075700    0.058600    0.000000    0.425998\n"
    "                                            ------------\n"
    "                                               -0.000000\n";

class Quantum_job : public km_test::Quantum_shell {
 protected:
  Panel_NWChem& open() {
    Panel_NWChem& panel = Panel_NWChem::instance();
    panel.show_panel();
    return panel;
  }
  // Writes the script's output as a file in the tree; the script prints it with cat.
  std::string output_file(const std::string& name, const std::string& text) const {
    return write_file("Work/" + name, text);
  }
  bool run(Panel_NWChem& panel, double seconds = 20) {
    window().toolButton_Run->click();
    return wait_for_end(panel, seconds);
  }
  void expect_idle() const {
    EXPECT_FALSE(window().calculation_running());
    EXPECT_FALSE(window().toolButton_Stop->isEnabled());
    for (QToolButton* b : {window().toolButton_Tune, window().toolButton_Run, window().toolButton_Start})
      EXPECT_TRUE(b->isEnabled());
  }
  std::string job_file(const char* name) const { return km_test::whole_file(root() + "Work/NWChem/" + name); }
  // Answers each file dialog with the next of the names (Cancel when none is left) and each
  // message box with box_answer, keeping its text in error_boxes.
  void answer_files_with(std::vector<std::string>& names, int box_answer) {
    answer_dialogs([this, &names, box_answer](QDialog& d) {
      if (auto* dialog = qobject_cast<QFileDialog*>(&d)) {
        if (names.empty()) return int(QDialog::Rejected);
        dialog->selectFile(QString::fromStdString(names.front()));
        names.erase(names.begin());
        return int(QDialog::Accepted);
      }
      if (auto* box = qobject_cast<QMessageBox*>(&d)) error_boxes.push_back(box->text().toStdString());
      return box_answer;
    });
  }
  static QMdiSubWindow* sub_window_of(QV::Model& model) {
    for (QMdiSubWindow* sub : QV::Main_window::instance().MDI_panel->subWindowList())
      if (auto* view = dynamic_cast<QV::Model_view*>(sub->widget()); view && &view->model() == &model) return sub;
    return nullptr;
  }
  // Makes the model's window the active one, so that the panels work on it.
  void show_model(QV::Model& model) const {
    for (QMdiSubWindow* sub : window().MDI_panel->subWindowList())
      if (auto* view = dynamic_cast<QV::Model_view*>(sub->widget()); view && &view->model() == &model)
        window().MDI_panel->setActiveSubWindow(sub);
    QV::Project::instance().set_current_model(model);
    ASSERT_EQ(&QV::Panel::current_model(), &model);
  }
};

TEST_F(Quantum_job, missing_program_is_reported_and_the_buttons_return_to_idle) {
  Panel_NWChem& panel = open();
  ASSERT_TRUE(run(panel));
  ASSERT_EQ(error_boxes.size(), 1u);
  EXPECT_EQ(error_boxes[0], "Can not start NWChem.\n\nPlease check that there are \"NWChem\" in Kestrane/NWChem folder.\n");
  expect_idle();
  // The input went to the job folder below Work, not to the program's folder.
  EXPECT_NE(job_file("nwchem.nw").find("geometry"), std::string::npos);
  EXPECT_FALSE(std::ifstream(root() + "nwchem/bin/nwchem.nw").good());
}

TEST_F(Quantum_job, end_of_the_process_is_reported_by_how_it_ended) {
  const struct {
    const char* script;
    const char* status;
    const char* warning;  // empty: none
  } cases[] = {
      {"echo ' Total times  cpu:        0.6s     wall:        6.7s'\n", "NWChem finished NORMALLY", ""},
      {"echo ' EXECUTION OF NWChem TERMINATED NORMALLY'\n", "NWChem finished NORMALLY", ""},
      {"echo 'no end line'\n", "NWChem finished ", ""},
      {"echo ' Total times  cpu:        0.6s'\nexit 3\n", "NWChem ended abnormally with exit status 3.",
       "NWChem ended abnormally with exit status 3."},
      {"echo ' Total SCF energy =   -1.25'\nkill -SEGV $$\n",
       "NWChem crashed. The process crashed some time after starting successfully.",
       "NWChem crashed. The process crashed some time after starting successfully."},
  };
  Panel_NWChem& panel = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    install_script(program, c.script);
    window().warn->clear();
    ASSERT_TRUE(run(panel));
    EXPECT_EQ(status(), c.status);
    if (*c.warning) EXPECT_NE(warnings().find(c.warning), std::string::npos) << warnings();
    else EXPECT_EQ(warnings(), "");
    expect_idle();
  }
  // The line printed before the crash was read.
  EXPECT_NE(info().find(squeezed(" E        = -1.25 Hartree   -784.38701 kcal/mol")), std::string::npos) << info();
  EXPECT_TRUE(error_boxes.empty());
}

// Every input the panels write has its numbers from the number writer of every file: a -0.000000
// read from an XYZ file, or from an optimisation's output, is written 0, never "-0".
TEST_F(Quantum_job, inputs_write_no_negative_zero_from_a_file_read_or_an_optimisation) {
  // The words of the text that are a zero with a minus sign.
  auto negative_zeros = [](const std::string& text) {
    std::vector<std::string> found;
    std::istringstream words(text);
    for (std::string w; words >> w;)
      if (w.size() > 1 && w[0] == '-' && w.find_first_not_of("0.", 1) == std::string::npos) found.push_back(w);
    return found;
  };
  struct Input {
    QV::Quantum_panel* panel;
    std::string file;
    std::string oxygen_line;  // the oxygen at the origin, as written
  };
  auto inputs = [&] {
    return std::vector<Input>{
        {&Panel_NWChem::instance(), "Work/NWChem/nwchem.nw", " O    0 0 0   # 1\n"},
        {&QV::Panel_CP2K::instance(), "Work/CP2K/CP2K.input", " O    0 0 0   ! 1\n"},
        {&QV::Panel_GAMESS::instance(), "Work/Firefly/input", " O    8    0 0 0\n"}};
  };
  auto check_inputs = [&](const char* route) {
    for (const Input& input : inputs()) {
      SCOPED_TRACE(std::string(route) + ": " + input.file);
      input.panel->show_panel();
      window().toolButton_Tune->click();
      const std::string text = km_test::whole_file(root() + input.file);
      EXPECT_NE(text.find(input.oxygen_line), std::string::npos) << text;
      EXPECT_EQ(negative_zeros(text), std::vector<std::string>{}) << text;
    }
  };

  write_file("Work/zeros.xyz", "3\n\nO -0.000000 0.000000 -0.000000\nH 0.757 0.586 -0.000000\nH -0.757 0.586 0\n");
  water().kit().storable().open((root() + "Work/zeros.xyz").c_str(), "auto detect");
  ASSERT_EQ(water().atom_count(), 3);
  ASSERT_TRUE(std::signbit(water().atom(0).x()));  // the file's -0 is in the model
  check_inputs("read from XYZ");

  water().atom(0).set_position(1, 1, 1);
  output_file("table.txt",
              " Output coordinates in angstroms (scale by  1.889725989 to convert to a.u.)\n"
              "\n"
              "  No.       Tag          Charge          X              Y              Z\n"
              " ---- ---------------- ---------- -------------- -------------- --------------\n"
              "    1 O                    8.0000    -0.00000000     0.00000000    -0.00000000\n"
              "    2 H                    1.0000     0.75700000     0.58600000    -0.00000000\n"
              "    3 H                    1.0000    -0.75700000     0.58600000     0.00000000\n"
              "\n");
  install_script(program, "cat ../table.txt\n");
  Panel_NWChem& panel = open();
  panel.comboBox_RUNTYP->setCurrentText("Optimize");
  ASSERT_TRUE(run(panel));
  ASSERT_EQ(water().atom(0).x(), 0);
  ASSERT_TRUE(std::signbit(water().atom(0).z()));  // the output's -0 is in the model
  panel.comboBox_RUNTYP->setCurrentText("Energy");
  check_inputs("from an optimisation");
}

// A job that fails says so in the status line, with its cause, not "finished"; a refusal that
// comes while a job runs (its results refused, an edit of its model) reaches the status line too.
TEST_F(Quantum_job, a_failed_job_and_refusals_during_a_job_reach_the_status_line) {
  Panel_NWChem& panel = open();
  const std::string rule = "echo ' " + std::string(72, '-') + "'\n";
  const struct {
    std::string script;
    std::string status;
  } failed[] = {
      {"echo ' Total times  cpu:        0.6s'\nexit 3\n", "NWChem ended abnormally with exit status 3."},
      {rule + "echo ' nwchem_input: no such directive foo'\n" + rule + "exit 1\n",
       "NWChem ended abnormally with exit status 1: nwchem_input: no such directive foo"},
      {"kill -SEGV $$\n", "NWChem crashed. The process crashed some time after starting successfully."},
  };
  for (const auto& c : failed) {
    SCOPED_TRACE(c.script);
    install_script(program, c.script);
    ASSERT_TRUE(run(panel));
    EXPECT_EQ(status(), c.status);
    EXPECT_NE(warnings().find(c.status), std::string::npos) << warnings();
  }

  // Results for other atoms, refused while the job runs.
  output_file("table.txt",
              " Output coordinates in angstroms (scale by  1.889725989 to convert to a.u.)\n"
              "\n"
              "  No.       Tag          Charge          X              Y              Z\n"
              " ---- ---------------- ---------- -------------- -------------- --------------\n"
              "    1 O                    8.0000     0.00000000     0.00000000     0.11000000\n"
              "\n");
  install_script(program, "cat ../table.txt\nexec sleep 60\n");
  panel.comboBox_RUNTYP->setCurrentText("Optimize");
  window().toolButton_Run->click();
  ASSERT_TRUE(panel.running());
  QElapsedTimer waited;
  waited.start();
  while (status().find("refused") == std::string::npos && waited.elapsed() < 20000) QApplication::processEvents();
  EXPECT_EQ(status(), "NWChem coordinates refused: they are for 1 atoms, the model has 3. The model was not changed. The "
                      "results stay in " + root() + "Work/NWChem/NWChem-output.");

  // An edit of the job's model, refused while the job holds it: the status line says why, and
  // neither it nor the Warn tab names a source file, line or date.
  QV::Module_edit::instance().install();
  water().kit().selection().select_atom(water().atom(0), true);
  window().warn->clear();
  trigger("&Delete atoms");
  EXPECT_EQ(water().atom_count(), 3);
  EXPECT_NE(status().find("An NWChem job is running on the model"), std::string::npos) << status();
  EXPECT_NE(warnings().find("An NWChem job is running on the model"), std::string::npos) << warnings();
  for (const std::string& shown : {status(), warnings()}) {
    EXPECT_EQ(shown.find(".cpp"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(", line "), std::string::npos) << shown;
    EXPECT_EQ(shown.find(" 20"), std::string::npos) << "no year: " << shown;
  }
  window().toolButton_Stop->click();
  ASSERT_TRUE(wait_for_end(panel, 20));
}

TEST_F(Quantum_job, stop_ends_the_run_as_stopped_by_the_user_in_every_panel) {
  const struct {
    const char* program;
    QV::Quantum_panel& (*panel)();
    const char* status;
    bool says_stopped;  // the Info tab says so too
  } cases[] = {
      {"CP2K/cp2k", [] () -> QV::Quantum_panel& { return QV::Panel_CP2K::instance(); }, "CP2K stopped by the user.", true},
      {"Firefly/firefly", [] () -> QV::Quantum_panel& { return QV::Panel_GAMESS::instance(); },
       "Firefly stopped by the user.", false},
      {program, [] () -> QV::Quantum_panel& { return Panel_NWChem::instance(); }, "NWChem stopped by the user.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    install_script(c.program, "echo 'working'\nexec sleep 60\n");
    QV::Quantum_panel& panel = c.panel();
    panel.show_panel();
    window().info->clear();
    window().toolButton_Run->click();
    ASSERT_TRUE(panel.running());
    EXPECT_TRUE(window().calculation_running());
    EXPECT_TRUE(window().toolButton_Stop->isEnabled());
    EXPECT_FALSE(window().toolButton_Start->isEnabled());
    window().toolButton_Stop->click();
    ASSERT_TRUE(wait_for_end(panel, 20));
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(info().find("Simulation was stopped by the user.") != std::string::npos, c.says_stopped) << info();
    EXPECT_EQ(warnings(), "");
    expect_idle();
  }
}

// Lines NWChem 7.0.2 printed: a geometry step of a water optimisation, and an SCF stopped after
// two iterations (maxiter 2), which NWChem then ends with exit status 255.
const char* const geometry_step =
    " Output coordinates in angstroms (scale by  1.889725989 to convert to a.u.)\n"
    "\n"
    "  No.       Tag          Charge          X              Y              Z\n"
    " ---- ---------------- ---------- -------------- -------------- --------------\n"
    "    1 O                    8.0000    -0.00000000     0.03184789     0.00000000\n"
    "    2 H                    1.0000     0.79335948     0.57007606    -0.00000000\n"
    "    3 H                    1.0000    -0.79335947     0.57007606     0.00000000\n"
    "\n";
const char* const failed_scf =
    "              iter       energy          gnorm     gmax       time\n"
    "             ----- ------------------- --------- --------- --------\n"
    "                 1      -75.9821859941  8.24D-01  4.13D-01      0.3\n"
    "                 2      -76.0148952607  1.89D-01  9.35D-02      0.3\n"
    "\n"
    "      Calculation failed to converge\n"
    "      ------------------------------\n"
    "\n"
    "       Final RHF  results \n"
    "       ------------------ \n"
    "\n"
    "         Total SCF energy =    -76.014895260683\n";

// The lines NWChem 7.0.2 printed when its optimiser stopped at the step limit (driver; maxiter 2),
// before it ended with exit status 255.
const char* const steps_run_out =
    " ---------------------------------------------------------------\n"
    " Failed to converge in maximum number of steps or available time\n"
    " ---------------------------------------------------------------\n"
    "\n"
    "  Step       Energy      Delta E   Gmax     Grms     Xrms     Xmax   Walltime\n"
    "  ---- ---------------- -------- -------- -------- -------- -------- --------\n"
    "@    2     -75.58582077 -4.9D-03  0.00413  0.00380  0.05689  0.11807      0.6\n";

TEST_F(Quantum_job, a_run_whose_SCF_did_not_converge_takes_back_the_steps_it_wrote) {
  const std::string rule = " " + std::string(72, '-') + "\n";
  const struct {
    const char* name;
    std::string output;
    const char* end;
    bool failed;
    const char* what = "SCF";  // what did not converge
    const char* verdict = "Calculation failed to converge";
  } cases[] = {
      {"the next step converges", std::string(geometry_step) + " Total times  cpu:        0.6s\n", "", false},
      {"the next step's SCF fails", std::string(geometry_step) + failed_scf + rule +
           " scf energy failed                                                                                  0\n" + rule,
       "exit 255\n", true},
      {"the optimisation runs out of steps", std::string(geometry_step) + steps_run_out + geometry_step + rule +
           " scf optimize failed                                                                                0\n" + rule,
       "exit 255\n", true, "geometry optimisation", "Failed to converge in maximum number of steps or available time"},
  };
  const double found[3][3] = {{0, 0, 0}, {0.757, 0.586, 0}, {-0.757, 0.586, 0}};
  const double step[3][3] = {{-0.0, 0.03184789, 0.0}, {0.79335948, 0.57007606, -0.0}, {-0.79335947, 0.57007606, 0.0}};
  Panel_NWChem& panel = open();
  panel.comboBox_RUNTYP->setCurrentText("Optimize");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 3; ++i) water().atom(i).set_position(found[i][0], found[i][1], found[i][2]);
    output_file("steps.txt", c.output);
    install_script(program, std::string("cat ../steps.txt\n") + c.end);
    window().info->clear();
    ASSERT_TRUE(run(panel));
    for (int i = 0; i < 3; ++i) {
      const double(&expected)[3] = c.failed ? found[i] : step[i];
      EXPECT_EQ(water().atom(i).x(), expected[0]) << i;
      EXPECT_EQ(water().atom(i).y(), expected[1]) << i;
      EXPECT_EQ(water().atom(i).z(), expected[2]) << i;
    }
    if (!c.failed) continue;
    expect_not_converged("NWChem", c.verdict, -76.014895260683, {}, c.what);
    // The model is as the input was written for it: Start runs that input again.
    install_script(program, "echo ' Total times  cpu:        0.6s'\n");
    window().toolButton_Start->click();
    ASSERT_TRUE(wait_for_end(panel, 20));
    EXPECT_EQ(status(), "NWChem finished NORMALLY");
  }
}

TEST_F(Quantum_job, closing_the_model_during_the_run_writes_nothing_anywhere) {
  output_file("esp.txt", std::string(esp_table) + " Total times  cpu:        0.6s\n");
  // The program waits for the test's signal before it prints its charges.
  install_script(program, "while [ ! -f go ]; do sleep 0.05; done\ncat ../esp.txt\n");
  Panel_NWChem& panel = open();
  window().toolButton_Run->click();
  ASSERT_TRUE(panel.running());
  water().close();
  QV::Model& other = QV::Project::instance().current_model();
  QV::Default_builder builder;
  for (int i = 0; i < 3; ++i) builder.add_atom(other, QV::Element("C")).set_charge(0.5);
  write_file("Work/NWChem/go", "");
  ASSERT_TRUE(wait_for_end(panel, 20));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(other.atom(i).charge(), 0.5);
  EXPECT_NE(info().find("the model of the running job was closed"), std::string::npos) << info();
  EXPECT_EQ(status(), "NWChem finished NORMALLY");
}

TEST_F(Quantum_job, results_go_to_the_model_the_job_started_on) {
  output_file("esp.txt", esp_table);
  install_script(program, "while [ ! -f go ]; do sleep 0.05; done\ncat ../esp.txt\n");
  Panel_NWChem& panel = open();
  panel.comboBox_RUNTYP->setCurrentText("Electrostatics");
  window().toolButton_Run->click();
  ASSERT_TRUE(panel.running());
  QV::Model& water_model = water();
  // A second model becomes the current one while the job runs.
  QV::New_model("Second").execute();
  QV::Model& second = QV::Project::instance().current_model();
  ASSERT_NE(&second, &water_model);
  QV::Default_builder builder;
  for (int i = 0; i < 3; ++i) builder.add_atom(second, QV::Element("C")).set_charge(0.5);
  // Writing a new input meanwhile is refused: the running job keeps its model.
  EXPECT_FALSE(panel.tune());
  EXPECT_NE(warnings().find("NWChem is running"), std::string::npos) << warnings();
  write_file("Work/NWChem/go", "");
  ASSERT_TRUE(wait_for_end(panel, 20));
  const double expected[] = {-0.851226, 0.425228, 0.425998};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(water_model.atom(i).charge(), expected[i]) << i;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(second.atom(i).charge(), 0.5) << i;
}

TEST_F(Quantum_job, every_line_is_copied_and_read_once_in_order) {
  // Many lines in many chunks, a line far longer than any read buffer, LF line ends, and two
  // energies whose reports must come in the order printed.
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + " of a long output\n";
  text += "         Total SCF energy =    -76.017462284577\n";
  text += std::string(2000, 'x') + " end of the long line\n";
  text += esp_table;
  text += "         Total SCF energy =    -75.5\n";
  text += " Total times  cpu:        0.6s     wall:        6.7s\n";
  output_file("long.txt", text);
  install_script(program, "cat ../long.txt\n");
  Panel_NWChem& panel = open();
  // The pump lets events through between lines; one that asks for the output again meanwhile
  // must neither take lines out of turn nor read any twice.
  QTimer again;
  QObject::connect(&again, &QTimer::timeout, &panel, [&panel] { QMetaObject::invokeMethod(&panel, "read"); });
  again.start(0);
  ASSERT_TRUE(run(panel, 60));
  again.stop();
  EXPECT_EQ(job_file("NWChem-output"), text);
  const std::string messages = info();
  const size_t first = messages.find(squeezed(" E        = -76.017462284577 Hartree"));
  const size_t second = messages.find(squeezed(" E        = -75.5 Hartree"));
  ASSERT_NE(first, std::string::npos) << messages;
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_EQ(messages.find(squeezed(" E        = -76.017462284577 Hartree"), first + 1), std::string::npos);
  // Every digit of the charges survives the line-end cut.
  const double expected[] = {-0.851226, 0.425228, 0.425998};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(water().atom(i).charge(), expected[i]) << i;
  EXPECT_EQ(status(), "NWChem finished NORMALLY");
}

TEST_F(Quantum_job, each_run_starts_its_reader_afresh) {
  // The first run ends inside its charge table; the second prints the whole table.
  output_file("cut.txt", std::string(esp_table).substr(0, std::string(esp_table).find("    2 H")));
  Panel_NWChem& panel = open();
  install_script(program, "cat ../cut.txt\n");
  ASSERT_TRUE(run(panel));
  EXPECT_TRUE(panel.reader().charges_block);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(water().atom(i).charge(), 0) << i;
  output_file("whole.txt", esp_table);
  install_script(program, "cat ../whole.txt\n");
  ASSERT_TRUE(run(panel));
  const double expected[] = {-0.851226, 0.425228, 0.425998};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(water().atom(i).charge(), expected[i]) << i;
  EXPECT_EQ(warnings(), "");
}

// Replaces the first occurrence of `from` in the text.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  return at == std::string::npos ? "" : text.replace(at, from.size(), to);
}

TEST_F(Quantum_job, results_for_other_atoms_are_refused_and_change_nothing) {
  const std::string h4 = "    4 H     1.000000    0.000000    0.000000    0.100000\n";
  const std::string rule = "                                            ------------\n";
  // NWChem's coordinate table of a geometry step, header lines included.
  const std::string coordinates =
      " Output coordinates in angstroms (scale by  1.889725989 to convert to a.u.)\n\n"
      "  No.       Tag          Charge          X              Y              Z\n"
      " ---- ---------------- ---------- -------------- -------------- --------------\n"
      "    1 H                    1.0000     0.10000000     0.20000000     0.30000000\n"
      "    2 O                    8.0000     0.40000000     0.50000000     0.60000000\n"
      "    3 H                    1.0000     0.70000000     0.80000000     0.90000000\n\n";
  const struct {
    const char* name;
    const char* run_type;
    std::string output;
    const char* refusal;
  } cases[] = {
      {"one atom more", "Electrostatics", replaced(esp_table, rule, h4 + rule),
       "NWChem charges refused: they are for 4 atoms, the model has 3. The model was not changed."},
      {"one atom less", "Electrostatics", replaced(esp_table, "    3 H    -0.075700    0.058600    0.000000    0.425998\n", ""),
       "NWChem charges refused: they are for 2 atoms, the model has 3. The model was not changed."},
      {"another element", "Electrostatics", replaced(esp_table, "    2 H ", "    2 Cl"),
       "NWChem charges refused: atom 2 is Cl in the output but H in the model. The model was not changed."},
      {"a charge that is no number", "Electrostatics", replaced(esp_table, "0.425228", "*******"),
       "NWChem charges refused: a line of the table holds no numbers where they belong. The model was not changed."},
      // Every step of an optimisation prints a table: the refusal is told once.
      {"elements out of order", "Optimize", coordinates + coordinates,
       "NWChem coordinates refused: atom 1 is H in the output but O in the model. The model was not changed."},
  };
  Panel_NWChem& panel = open();
  for (int i = 0; i < 3; ++i) water().atom(i).set_charge(0.25 * i);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.output.empty());
    panel.comboBox_RUNTYP->setCurrentText(c.run_type);
    output_file("other.txt", c.output);
    install_script(program, "cat ../other.txt\n");
    window().warn->clear();
    ASSERT_TRUE(run(panel));
    const std::string w = warnings();
    const size_t at = w.find(c.refusal);
    EXPECT_NE(at, std::string::npos) << w;
    EXPECT_EQ(w.find(c.refusal, at + 1), std::string::npos) << w;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(water().atom(i).charge(), 0.25 * i) << i;
    EXPECT_EQ(water().atom(1).x(), 0.757);
    EXPECT_EQ(water().atom(0).x(), 0);
  }
}

TEST_F(Quantum_job, start_runs_the_input_written_for_the_unchanged_model_shown_also_edited_by_hand) {
  output_file("esp.txt", esp_table);
  // The program keeps the input it was given.
  install_script(program, "cat nwchem.nw > ../ran\ncat ../esp.txt\n");
  Panel_NWChem& panel = open();
  panel.comboBox_RUNTYP->setCurrentText("Electrostatics");
  QV::Model& water_model = water();
  // Another model, of the same atoms, whose charges must stay.
  QV::New_model("Second").execute();
  QV::Model& second = QV::Project::instance().current_model();
  QV::Default_builder builder;
  for (const char* e : {"O", "H", "H"}) builder.add_atom(second, QV::Element(e)).set_charge(0.5);
  const std::string again = ": press Run to write it for the model as it is and run it (or Tune, then Start).";
  const auto start_is_refused = [&](const std::string& refusal) {
    SCOPED_TRACE(refusal);
    double charges[3];
    for (int i = 0; i < 3; ++i) charges[i] = water_model.atom(i).charge();
    window().warn->clear();
    window().toolButton_Start->click();
    ASSERT_TRUE(wait_for_end(panel, 20));
    EXPECT_NE(warnings().find(refusal + again), std::string::npos) << warnings();
    EXPECT_EQ(status(), refusal + again);
    EXPECT_FALSE(std::ifstream(root() + "Work/ran").good());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(second.atom(i).charge(), 0.5) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(water_model.atom(i).charge(), charges[i]) << i;
  };
  // An input left in the job folder, not written by this panel.
  write_file("Work/NWChem/nwchem.nw", "title \"water\"\n");
  start_is_refused("No NWChem input was written for this model");
  // The input written for the water model runs for the water model only.
  show_model(water_model);
  window().toolButton_Tune->click();
  show_model(second);
  start_is_refused("The NWChem input was written for the model of another window, not for this one");
  show_model(water_model);
  const std::string written = job_file("nwchem.nw");
  std::filesystem::remove(root() + "Work/NWChem/nwchem.nw");
  start_is_refused("The NWChem input " + root() + "Work/NWChem/nwchem.nw is gone");
  write_file("Work/NWChem/nwchem.nw", written);
  // Whatever changes the model (here a move no listener hears of) makes the input stale; the
  // model as it was makes it good again.
  water_model.atom(1).set_x(1.0);
  start_is_refused("The model changed since its NWChem input was written");
  water_model.atom(2).set_charge(0.1);
  water_model.atom(1).set_x(0.757);
  start_is_refused("The model changed since its NWChem input was written");
  water_model.atom(2).set_charge(0);
  // The user's own edit of the input runs.
  const std::string edited = written + "# edited by hand\n";
  write_file("Work/NWChem/nwchem.nw", edited);
  window().toolButton_Start->click();
  ASSERT_TRUE(wait_for_end(panel, 20));
  EXPECT_EQ(job_file("../ran"), edited);
  const double expected[] = {-0.851226, 0.425228, 0.425998};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(water_model.atom(i).charge(), expected[i]) << i;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(second.atom(i).charge(), 0.5) << i;
  EXPECT_EQ(status(), "NWChem finished ");
}

TEST_F(Quantum_job, a_running_job_holds_its_model_as_a_minimisation_does) {
  QV::Module_edit::instance().install();
  QV::Module_min::instance().install();
  QV::Module_energy::instance().install();
  install_script(program, "while [ ! -f go ]; do sleep 0.05; done\necho ' Total times  cpu:        0.6s'\n");
  Panel_NWChem& panel = open();
  QV::Model& model = water();
  QMdiSubWindow* model_window = sub_window_of(model);
  ASSERT_NE(model_window, nullptr);
  window().toolButton_Run->click();
  ASSERT_TRUE(panel.running());
  model.kit().selection().select_atom(model.atom(0), true);
  const bool ad_hoc = QV::ad_hoc;
  trigger("&Delete atoms");
  trigger("&Remove clashes");
  trigger("&Ad hoc");
  QV::Panel_optimize::instance().run();
  model_window->close();
  QApplication::processEvents();
  const std::string w = warnings();
  for (const char* message : {"An NWChem job is running on the model: its atoms can not be changed until it ends.",
                              "An NWChem job is running on the model: it can not be minimised until it ends.",
                              "An NWChem job is running: the Ad hoc switch can not be changed until it ends.",
                              "An NWChem job is running on the model: its window can not be closed until it ends.",
                              "An NWChem job is running: a minimisation can not start until it ends (Stop on the Run tab ends it)."})
    EXPECT_NE(w.find(message), std::string::npos) << message << "\n" << w;
  EXPECT_EQ(model.atom_count(), 3);
  EXPECT_EQ(QV::ad_hoc, ad_hoc);
  EXPECT_EQ(sub_window_of(model), model_window);
  EXPECT_FALSE(model_window->isHidden());
  // The job's end lets the model go.
  write_file("Work/NWChem/go", "");
  ASSERT_TRUE(wait_for_end(panel, 20));
  EXPECT_EQ(model.kit().busy, 0);
  trigger("&Delete atoms");
  EXPECT_EQ(model.atom_count(), 2);
  delete QV::Panel_optimize::existing();
}

TEST_F(Quantum_job, no_job_starts_while_another_run_holds_the_run_tab_and_the_run_keeps_its_buttons) {
  install_script(program, "echo 'working'\nexec sleep 60\n");
  Panel_NWChem& panel = open();
  window().toolButton_Run->click();
  ASSERT_TRUE(panel.running());
  // The Firefly panel's Check, with no Firefly installed, and CP2K's Run on another model.
  QV::Panel_GAMESS& firefly = QV::Panel_GAMESS::instance();
  firefly.show_panel();
  firefly.pushButton_Check->click();
  EXPECT_FALSE(firefly.pushButton_Check->isChecked());
  QV::New_model("Second").execute();
  QV::Default_builder builder;
  builder.add_atom(QV::Project::instance().current_model(), QV::Element("He"));
  QV::Panel_CP2K& cp2k = QV::Panel_CP2K::instance();
  cp2k.show_panel();
  cp2k.run();
  EXPECT_TRUE(error_boxes.empty());
  const std::string w = warnings();
  for (const char* program_name : {"Firefly", "CP2K"}) {
    const std::string refusal = std::string("An NWChem job is running: ") + program_name +
                                " can not start until it ends (Stop on the Run tab ends it).";
    EXPECT_NE(w.find(refusal), std::string::npos) << refusal << "\n" << w;
  }
  EXPECT_FALSE(firefly.running());
  EXPECT_FALSE(cp2k.running());
  // The running job keeps its buttons, and Stop reaches it.
  EXPECT_TRUE(window().calculation_running());
  EXPECT_TRUE(window().toolButton_Stop->isEnabled());
  EXPECT_FALSE(window().toolButton_Run->isEnabled());
  window().toolButton_Stop->click();
  QElapsedTimer clock;
  clock.start();
  while (panel.running() && clock.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(panel.running());
  EXPECT_FALSE(window().calculation_running());
}

// Every route that leaves the program stops the running job first: it would go on with no window
// to show it or to stop it.
TEST_F(Quantum_job, leaving_the_program_stops_the_running_job_on_every_route) {
  const struct {
    const char* route;
    std::function<void()> leave;
  } routes[] = {
      {"closing the main window", [this] { window().close(); }},
      {"File > Exit", [] { trigger("E&xit"); }},
  };
  install_script(program, "echo 'working'\nexec sleep 60\n");
  QV::Module_base::instance().install();
  Panel_NWChem& panel = open();
  window().show();
  for (const auto& r : routes) {
    SCOPED_TRACE(r.route);
    window().toolButton_Run->click();
    ASSERT_TRUE(panel.running());
    // The model was never saved: leaving asks about it first, and Discard goes on.
    answer_dialogs([](QDialog&) { return int(QMessageBox::Discard); });
    r.leave();
    QElapsedTimer clock;
    clock.start();
    while (panel.running() && clock.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(panel.running());
    EXPECT_FALSE(window().calculation_running());
    EXPECT_EQ(status(), "NWChem stopped by the user.");
    window().show();
  }
}

TEST_F(Quantum_job, a_failed_start_replaces_the_status_line) {
  Panel_NWChem& panel = open();
  window().toolButton_Tune->click();
  ASSERT_EQ(status(), "NWChem input generated.");
  window().toolButton_Start->click();
  ASSERT_TRUE(wait_for_end(panel, 20));
  ASSERT_EQ(error_boxes.size(), 1u);
  EXPECT_EQ(status(), "Can not start NWChem.");
}

TEST_F(Quantum_job, moving_between_a_panels_fields_keeps_the_current_model) {
  window().resize(1200, 900);
  window().show();
  QV::Model& older = water();
  QV::New_model("Second").execute();
  QV::Model& second = QV::Project::instance().current_model();
  ASSERT_NE(&second, &older);
  show_model(second);
  Panel_NWChem& panel = open();
  QApplication::setActiveWindow(&window());
  panel.spinBox_Charge->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(panel.spinBox_Charge->hasFocus());
  // Round the whole tab chain, and back.
  for (int key : {Qt::Key_Tab, Qt::Key_Backtab})
    for (int i = 0; i < 60; ++i) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
      QApplication::sendEvent(focus, &press);
      QApplication::processEvents();
      ASSERT_EQ(&QV::Panel::current_model(), &second) << i << " after " << focus->objectName().toStdString();
      ASSERT_EQ(&QV::Project::instance().current_model(), &second) << i;
    }
}

TEST_F(Quantum_job, a_running_job_keeps_the_player_buttons_and_its_panel) {
  install_script(program, "echo 'working'\nexec sleep 60\n");
  Panel_NWChem& panel = open();
  window().toolButton_Run->click();
  ASSERT_TRUE(panel.running());
  // Another calculation panel shown meanwhile leaves the buttons with the running job.
  QV::Panel_CP2K::instance().show_panel();
  EXPECT_TRUE(window().toolButton_Stop->isEnabled());
  EXPECT_FALSE(window().toolButton_Run->isEnabled());
  // Closing the running job's panel is refused.
  EXPECT_FALSE(panel.close());
  ASSERT_EQ(Panel_NWChem::existing(), &panel);
  window().toolButton_Stop->click();
  QElapsedTimer clock;
  clock.start();
  while ((panel.running() || status() != "NWChem stopped by the user.") && clock.elapsed() < 20000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(status(), "NWChem stopped by the user.");
  EXPECT_FALSE(window().calculation_running());
  // The job ended while its panel was hidden: the buttons go to the CP2K panel in front.
  EXPECT_FALSE(window().toolButton_Stop->isEnabled());
  for (QToolButton* b : {window().toolButton_Tune, window().toolButton_Run, window().toolButton_Start})
    EXPECT_TRUE(b->isEnabled()) << plain(b->objectName());
}


TEST_F(Quantum_job, tools_menu_opens_each_quantum_panel) {
  QV::Module_CP2K::instance().install();
  QV::Module_GAMESS::instance().install();
  QV::Module_NWChem::instance().install();
  const struct {
    const char* item;
    const char* tip;
    const char* title;
  } entries[] = {{"&CP2K", "Shell for CP2K quantum program.", "CP2K"},
                 {"&Firefly", "Shell for Firefly quantum program.", "Firefly"},
                 {"&NWChem", "Shell for NWChem quantum program.", "NWChem"}};
  for (const auto& e : entries) {
    SCOPED_TRACE(e.item);
    QAction* found = nullptr;
    for (QAction* a : window().menu("&Tools")->actions())
      if (a->text() == e.item) found = a;
    ASSERT_NE(found, nullptr);
    // Only the CP2K entry stands on a tool bar ("Compute"), where its tip is shown.
    if (std::string(e.title) == "CP2K") {
      EXPECT_EQ(found->toolTip().toStdString(), e.tip);
    }
    found->trigger();
    QWidget* current = window().tabWidget_left->currentWidget();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(window().tabWidget_left->tabText(window().tabWidget_left->currentIndex()).toStdString(), e.title);
    EXPECT_TRUE(window().toolButton_Run->isEnabled());
  }
}

TEST_F(Quantum_job, NWChem_gets_a_Linux_environment) {
  install_script(program, "echo \"PATH=$PATH\"\necho \"BASIS=$NWCHEM_BASIS_LIBRARY\"\necho \"NWPW=$NWCHEM_NWPW_LIBRARY\"\n");
  Panel_NWChem& panel = open();
  ASSERT_TRUE(run(panel));
  const std::string output = job_file("NWChem-output");
  const std::string path = std::string("PATH=") + getenv("PATH") + ":" + root() + "nwchem/bin\n";
  EXPECT_NE(output.find(path), std::string::npos) << output;
  EXPECT_NE(output.find("BASIS=/usr/share/nwchem/libraries/\n"), std::string::npos) << output;
  EXPECT_NE(output.find("NWPW=/usr/share/nwchem/libraryps/\n"), std::string::npos) << output;
}


// NWChem's coordinate table of a geometry step for the water, at the given O z.
std::string water_coordinates(const char* oxygen_z) {
  return std::string(" Output coordinates in angstroms (scale by  1.889725989 to convert to a.u.)\n\n"
                     "  No.       Tag          Charge          X              Y              Z\n"
                     " ---- ---------------- ---------- -------------- -------------- --------------\n"
                     "    1 O                    8.0000     0.00000000     0.00000000     ") +
         oxygen_z +
         "\n"
         "    2 H                    1.0000     0.75000000     0.58000000     0.00000000\n"
         "    3 H                    1.0000    -0.75000000     0.58000000     0.00000000\n\n";
}

// Results are computed for the model as the job found it. When it changed meanwhile by a way no
// route announces (a silent move, as a reader places atoms), they are refused, said once, and
// stay in the job's output; the model keeps what was done to it.
TEST_F(Quantum_job, results_for_the_model_as_it_was_are_refused_once_and_stay_in_the_jobs_output) {
  const struct {
    const char* name;
    const char* run_type;
    std::string output;
    int axis;
    const char* refused;
  } cases[] = {
      {"charges after an x move", "Electrostatics", esp_table, 0, "NWChem charges refused"},
      {"two steps after a z move", "Optimize", water_coordinates("0.11000000") + water_coordinates("0.12000000"), 2,
       "NWChem coordinates refused"},
      {"charges after a y move", "Electrostatics", esp_table, 1, "NWChem charges refused"},
  };
  Panel_NWChem& panel = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 3; ++i) water().atom(i).set_charge(0.25 * i);
    panel.comboBox_RUNTYP->setCurrentText(c.run_type);
    output_file("result.txt", c.output);
    std::filesystem::remove(root() + "Work/NWChem/go");
    install_script(program, "while [ ! -f go ]; do sleep 0.05; done\ncat ../result.txt\n");
    window().warn->clear();
    window().toolButton_Run->click();
    ASSERT_TRUE(panel.running());
    // The O-H bond stretched by 0.1 A along one axis, silently.
    QV::Atom& h = water().atom(1);
    double p[3] = {h.x(), h.y(), h.z()};
    p[c.axis] += 0.1;
    h.set_position(p[0], p[1], p[2]);
    write_file("Work/NWChem/go", "");
    ASSERT_TRUE(wait_for_end(panel, 20));
    const std::string refusal = std::string(c.refused) +
                                ": the model changed after the job started. The model was not changed. The results "
                                "stay in " + root() + "Work/NWChem/NWChem-output.";
    const std::string w = warnings();
    const size_t at = w.find(refusal);
    EXPECT_NE(at, std::string::npos) << w;
    EXPECT_EQ(w.find(c.refused, at + 1), std::string::npos) << w;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(water().atom(i).charge(), 0.25 * i) << i;
    EXPECT_EQ(h.x(), p[0]);
    EXPECT_EQ(h.y(), p[1]);
    EXPECT_EQ(h.z(), p[2]);
    EXPECT_EQ(water().atom(0).z(), 0);
    EXPECT_NE(job_file("NWChem-output").find(c.output.substr(0, 200)), std::string::npos);
    h.set_position(p[0] - (c.axis == 0 ? 0.1 : 0), p[1] - (c.axis == 1 ? 0.1 : 0), p[2] - (c.axis == 2 ? 0.1 : 0));
  }
}

// The state an input is written for takes in every coordinate: a move along x, y or z alone makes
// Start refuse; the model put back runs.
TEST_F(Quantum_job, start_is_refused_after_a_move_along_any_one_axis) {
  install_script(program, "cat nwchem.nw > ../ran\n");
  Panel_NWChem& panel = open();
  window().toolButton_Tune->click();
  const std::string refusal = "The model changed since its NWChem input was written";
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    QV::Atom& h = water().atom(2);
    const double p[3] = {h.x(), h.y(), h.z()};
    double moved[3] = {p[0], p[1], p[2]};
    moved[axis] += 1e-9;
    h.set_position(moved[0], moved[1], moved[2]);
    window().warn->clear();
    window().toolButton_Start->click();
    ASSERT_TRUE(wait_for_end(panel, 20));
    EXPECT_NE(warnings().find(refusal), std::string::npos) << warnings();
    EXPECT_FALSE(std::filesystem::exists(root() + "Work/ran"));
    h.set_position(p[0], p[1], p[2]);
  }
  window().toolButton_Start->click();
  ASSERT_TRUE(wait_for_end(panel, 20));
  EXPECT_TRUE(std::filesystem::exists(root() + "Work/ran"));
}

// What a job brings back is the model's new state: Start on the same input, edited by hand, runs
// again after the job wrote its charges or its geometry.
TEST_F(Quantum_job, after_a_job_wrote_its_results_start_runs_the_same_edited_input_again) {
  const struct {
    const char* run_type;
    std::string output;
  } cases[] = {{"Electrostatics", esp_table}, {"Optimize", water_coordinates("0.11000000")}};
  Panel_NWChem& panel = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run_type);
    panel.comboBox_RUNTYP->setCurrentText(c.run_type);
    output_file("result.txt", c.output);
    install_script(program, "cat nwchem.nw >> ../ran\ncat ../result.txt\n");
    std::filesystem::remove(root() + "Work/ran");
    water().atom(0).set_z(0);
    for (int i = 0; i < 3; ++i) water().atom(i).set_charge(0);
    ASSERT_TRUE(run(panel));
    const std::uint64_t brought = QV::content_digest(water());
    ASSERT_NE(water().atom(0).charge() + water().atom(0).z(), 0.0) << "the job wrote nothing";
    const std::string edited = job_file("nwchem.nw") + "# edited by hand\n";
    write_file("Work/NWChem/nwchem.nw", edited);
    window().warn->clear();
    window().toolButton_Start->click();
    ASSERT_TRUE(wait_for_end(panel, 20));
    EXPECT_EQ(warnings().find("The model changed since"), std::string::npos) << warnings();
    EXPECT_NE(job_file("../ran").find(edited), std::string::npos);
    // The same results again: the model as the first run left it.
    EXPECT_EQ(QV::content_digest(water()), brought);
  }
}

// A save under a new name is no change to the model a job computes on, for each of the three
// panels: File > Save as while the job runs lets its charges in, and so does Save as between Tune
// and Start; the charges are the ones the program printed.
TEST_F(Quantum_job, a_save_as_to_a_new_name_does_not_refuse_a_jobs_results_in_any_panel) {
  QV::Module_base::instance().install();
  QV::Current_folder::shared_folder = QString::fromStdString(root() + "Work");
  std::vector<std::string> names;
  answer_files_with(names, int(QMessageBox::Ok));
  const struct {
    const char* name;
    std::function<QV::Quantum_panel&()> open;
    const char* program;
    const char* folder;  // the job folder below Work
    std::string output;
    double charges[3];
  } panels[] = {
      {"NWChem",
       []() -> QV::Quantum_panel& {
         Panel_NWChem& p = Panel_NWChem::instance();
         p.show_panel();
         p.comboBox_RUNTYP->setCurrentText("Electrostatics");
         return p;
       },
       program, "NWChem", esp_table, {-0.851226, 0.425228, 0.425998}},
      {"CP2K",
       []() -> QV::Quantum_panel& {
         QV::Panel_CP2K& p = QV::Panel_CP2K::instance();
         p.show_panel();
         p.comboBox_RUNTYP->setCurrentText("Electrostatics");
         return p;
       },
       "CP2K/cp2k", "CP2K",
       " RESP charges:\n  Type |   Atom   |    Charge\n\n"
       "  RESP       1  O    -0.653943\n  RESP       2  H     0.326966\n  RESP       3  H     0.326977\n"
       "  Total               0.000000\n",
       {-0.653943, 0.326966, 0.326977}},
      {"Firefly",
       []() -> QV::Quantum_panel& {
         QV::Panel_GAMESS& p = QV::Panel_GAMESS::instance();
         p.show_panel();
         return p;
       },
       "Firefly/firefly", "Firefly",
       km_test::whole_file(std::string(KM_SOURCE_DIR) + "/tests/fixtures/quantum/firefly_net_charges_hand_made.out"),
       {-0.812345, 0.406172, 0.406173}},
  };
  int saves = 0;
  for (const auto& p : panels)
    for (const bool during_the_job : {true, false}) {
      SCOPED_TRACE(std::string(p.name) + (during_the_job ? ": Save as while the job runs" : ": Tune, Save as, Start"));
      QV::Quantum_panel& panel = p.open();
      for (int i = 0; i < 3; ++i) water().atom(i).set_charge(0);
      output_file("result.txt", p.output);
      const std::string go = root() + "Work/" + p.folder + "/go";
      std::filesystem::remove(go);
      install_script(p.program, "while [ ! -f go ]; do sleep 0.05; done\ncat ../result.txt\n");
      const std::string saved = root() + "Work/saved " + std::to_string(++saves) + ".qvl";
      names.push_back(saved);
      window().warn->clear();
      if (during_the_job) {
        window().toolButton_Run->click();
        ASSERT_TRUE(panel.running()) << warnings();
        trigger("Sa&ve as...");
      } else {
        window().toolButton_Tune->click();
        trigger("Sa&ve as...");
        write_file(std::string("Work/") + p.folder + "/go", "");
        window().toolButton_Start->click();
      }
      ASSERT_EQ(std::string(water().kit().storable().file_name().c_str()), saved) << warnings();
      ASSERT_TRUE(std::filesystem::exists(saved));
      write_file(std::string("Work/") + p.folder + "/go", "");
      ASSERT_TRUE(wait_for_end(panel, 20));
      EXPECT_EQ(warnings().find("refused"), std::string::npos) << warnings();
      EXPECT_EQ(warnings().find("The model changed"), std::string::npos) << warnings();
      for (int i = 0; i < 3; ++i) EXPECT_EQ(water().atom(i).charge(), p.charges[i]) << i;
    }
}

}  // namespace

namespace {

// A save as HyperChem is no change to the model a job computes on either: a water read from a file,
// its molecule found on reading, is written as it is while the job runs, the model takes the new
// name, and the job's charges still go in.
TEST_F(Quantum_job, a_save_as_hyperchem_during_a_job_writes_the_file_and_lets_the_results_in) {
  QV::Module_base::instance().install();
  QV::Current_folder::shared_folder = QString::fromStdString(root() + "Work");
  std::vector<std::string> names = {write_file("Work/water.xyz", "3\nwater\nO 0 0 0\nH 0.757 0.586 0\nH -0.757 0.586 0\n")};
  answer_files_with(names, int(QMessageBox::Save));
  trigger("&Open");
  QV::Model& read = QV::Project::instance().current_model();
  ASSERT_EQ(read.atom_count(), 3) << warnings();
  ASSERT_EQ(read.molecule_count(), 1);
  show_model(read);
  Panel_NWChem& panel = open();
  panel.comboBox_RUNTYP->setCurrentText("Electrostatics");
  output_file("result.txt", esp_table);
  install_script(program, "while [ ! -f go ]; do sleep 0.05; done\ncat ../result.txt\n");
  window().toolButton_Run->click();
  ASSERT_TRUE(panel.running()) << warnings();
  const std::string saved = root() + "Work/water.hin";
  names.push_back(saved);
  trigger("Sa&ve as...");
  EXPECT_EQ(std::string(read.kit().storable().file_name().c_str()), saved) << warnings();
  const std::string text = km_test::whole_file(saved);
  EXPECT_NE(text.find("atom 1 - O"), std::string::npos) << text;
  EXPECT_NE(text.find("atom 3 - H"), std::string::npos) << text;
  write_file("Work/NWChem/go", "");
  ASSERT_TRUE(wait_for_end(panel, 20));
  EXPECT_EQ(warnings().find("can not"), std::string::npos) << warnings();
  EXPECT_EQ(warnings().find("The model changed"), std::string::npos) << warnings();
  const double charges[3] = {-0.851226, 0.425228, 0.425998};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(read.atom(i).charge(), charges[i]) << i;
}

}  // namespace
