// The Run tab's player buttons among the calculation panels a user has open at once: whichever
// panel's tab is in front when no run holds the buttons is the one they act for.
#include "Chemistry_shell.h"

#include "Atom/Atom.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Model/Model_kit.h"
#include "Model_adapter.h"
#include "Module_CP2K.h"
#include "Module_GAMESS.h"
#include "Module_NWChem.h"
#include "Module_energy.h"
#include "Module_min.h"
#include "Module_preset.h"
#include "Panel_CP2K.h"
#include "Panel_GAMESS.h"
#include "Panel_NWChem.h"
#include "Panel_optimize.h"
#include "Panel_preset.h"
#include "support/Hint_action.h"
#include "support/Installed.h"
#include "support/Log_capture.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSpinBox>
#include <QDoubleSpinBox>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum Kind { optimise, nwchem, cp2k, firefly };

// What the test needs of each calculation panel: its menu entry, the buttons it serves when
// idle, and, for a job panel, the program it runs and the input file Tune writes.
struct Panel_row {
  const char* item;
  const char* name;
  std::set<std::string> idle_buttons;
  const char* program;       // the installed program, linked into the tree; null: none runs here
  const char* program_path;  // below the program tree
  const char* input;         // below the program tree; null: the panel runs no job
};

const Panel_row& panel_row(Kind kind) {
  static const Panel_row rows[] = {
      {"&Optimize", "Optimize", {"toolButton_Run"}, nullptr, nullptr, nullptr},
      {"&NWChem", "NWChem", {"toolButton_Tune", "toolButton_Run", "toolButton_Start"}, "nwchem", "nwchem/bin/nwchem",
       "Work/NWChem/nwchem.nw"},
      {"&CP2K", "CP2K", {"toolButton_Tune", "toolButton_Run", "toolButton_Start"}, "cp2k", "CP2K/cp2k",
       "Work/CP2K/CP2K.input"},
      {"&Firefly", "Firefly", {"toolButton_Tune", "toolButton_Run", "toolButton_Start"}, nullptr, nullptr,
       "Work/Firefly/input"}};
  return rows[kind];
}

QV::Panel* existing_panel(Kind kind) {
  switch (kind) {
    case optimise: return QV::Panel_optimize::existing();
    case nwchem: return QV::Panel_NWChem::existing();
    case cp2k: return QV::Panel_CP2K::existing();
    case firefly: return QV::Panel_GAMESS::existing();
  }
  return nullptr;
}

QV::Quantum_panel* job_panel(Kind kind) { return dynamic_cast<QV::Quantum_panel*>(existing_panel(kind)); }

// A job panel that is neither of the two.
Kind other_job_panel(Kind a, Kind b) {
  for (Kind kind : {firefly, cp2k, nwchem})
    if (kind != a && kind != b) return kind;
  return firefly;
}

std::vector<double> positions(const QV::Model& model) {
  std::vector<double> p;
  for (int i = 0; i < model.atom_count(); ++i)
    for (double v : {model.atom(i).x(), model.atom(i).y(), model.atom(i).z()}) p.push_back(v);
  return p;
}

double energy(QV::Model& model) { return QV::Model_adapter(model).value(); }

class Player_buttons : public km_test::Chemistry_shell {
 protected:
  void SetUp() override {
    Chemistry_shell::SetUp();
    for (QV::Module* module : std::initializer_list<QV::Module*>{
             &QV::Module_energy::instance(), &QV::Module_min::instance(),
             &QV::Module_NWChem::instance(), &QV::Module_CP2K::instance(), &QV::Module_GAMESS::instance()})
      module->install();
    answer_dialogs([this](QDialog& dialog) {
      auto* box = qobject_cast<QMessageBox*>(&dialog);
      boxes.push_back(box ? box->text().toStdString() : dialog.objectName().toStdString());
      return int(QDialog::Accepted);
    });
    window().resize(1200, 900);
    window().show();
  }
  void TearDown() override {
    for (Kind kind : {optimise, nwchem, cp2k, firefly}) delete existing_panel(kind);
    delete QV::Panel_preset::existing();
    Chemistry_shell::TearDown();
  }

  bool link_program(Kind kind) const {
    const Panel_row& row = panel_row(kind);
    const std::string found = QStandardPaths::findExecutable(row.program).toStdString();
    if (found.empty()) return false;
    fs::create_symlink(found, root() + row.program_path);
    return true;
  }
  // Brings the panel forward as a person does: its menu entry when it is not open yet, else a
  // click on its tab.
  void bring_forward(Kind kind) const {
    QV::Panel* panel = existing_panel(kind);
    if (!panel) {
      trigger(panel_row(kind).item);
      return;
    }
    QTabWidget& area = *window().tabWidget_left;
    QTabBar& bar = *area.tabBar();
    const QPoint at = bar.tabRect(area.indexOf(panel)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &press);
    QApplication::sendEvent(&bar, &release);
    ASSERT_EQ(area.currentWidget(), panel) << panel_row(kind).name;
  }
  // Closes the panel in front of the left area with the area's close button.
  void close_front_panel() const {
    auto* close = window().tabWidget_left->findChild<QToolButton*>("tabWidget_left_close");
    ASSERT_NE(close, nullptr);
    close->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Runs a minimisation of the model from the optimise panel's Run until Stop: f runs from the
  // event queue once the run has moved the atoms, as a person's action during the run arrives.
  void minimise_until_stopped(QV::Model& model, std::function<void()> f) const {
    QV::Panel_optimize& panel = *QV::Panel_optimize::existing();
    panel.doubleSpinBox_Gradient->setValue(0);
    panel.spinBox_Iterations->setValue(panel.spinBox_Iterations->maximum());
    auto done = std::make_shared<bool>(false);
    QV::Main_window* w = &window();
    QV::Model* m = &model;
    const std::vector<double> start = positions(model);
    model.kit().attach(new km_test::Hint_action([=](QV::Model_event::Hint hint) {
                         if (hint != QV::Model_event::moved || *done || !w->calculation_running() ||
                             positions(*m) == start)
                           return;
                         *done = true;
                         QMetaObject::invokeMethod(qApp, f, Qt::QueuedConnection);
                       }),
                       true);
    km_test::Log_capture log;
    window().toolButton_Run->click();
    EXPECT_NE(log.all().find("User break.\n"), std::string::npos) << "the minimisation was not stopped";
  }
  // Starts the panel's job with the button (Run, or Start after Tune), runs f while it runs, and
  // waits for its end, which f's Stop brings.
  void run_job_until_stopped(Kind kind, QToolButton& button, std::function<void()> f) const {
    QV::Quantum_panel& panel = *job_panel(kind);
    button.click();
    ASSERT_TRUE(panel.running()) << status();
    f();
    QElapsedTimer clock;
    clock.start();
    while ((panel.running() || window().calculation_running()) && clock.elapsed() < 30000)
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(panel.running());
    EXPECT_EQ(status(), std::string(panel_row(kind).name) + " stopped by the user.");
  }
  // Closes every calculation panel as its close button would.
  static void close_panels() {
    for (Kind kind : {optimise, nwchem, cp2k, firefly})
      if (QV::Panel* panel = existing_panel(kind)) panel->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::set<std::string> enabled_buttons() const {
    std::set<std::string> names;
    for (QToolButton* b : window().player_buttons())
      if (b->isEnabled()) names.insert(b->objectName().toStdString());
    return names;
  }
  std::string status() const { return window().status_label->text().toStdString(); }

  std::vector<std::string> boxes;
};

}  // namespace

// A run holds the buttons to its end, wherever the user goes meanwhile; when it ends with its
// panel out of sight, the panel then in front takes them and its buttons act for it.
TEST_F(Player_buttons, a_run_that_ends_behind_another_calculation_panel_hands_the_buttons_to_that_panel) {
  const struct {
    Kind runner;
    Kind front;              // the panel in front when the run ends
    // Opened before the runner, and brought forward by a click on its tab during the run; else
    // opened by its menu entry during the run.
    bool front_open_before;
    // During the run a third panel comes after it and is closed again, which brings it back.
    bool third_closed;
  } rows[] = {
      {optimise, nwchem, false, false}, {optimise, cp2k, true, false},  {optimise, firefly, false, true},
      {nwchem, optimise, false, false}, {nwchem, optimise, true, false}, {cp2k, optimise, false, true},
      {nwchem, cp2k, true, false},      {cp2k, firefly, false, false},
  };
  for (const auto& row : rows) {
    const Panel_row& runner = panel_row(row.runner);
    const Panel_row& front = panel_row(row.front);
    SCOPED_TRACE(std::string(runner.name) + " runs, " + front.name +
                 (row.front_open_before ? " opened first" : " opened during the run") +
                 (row.third_closed ? ", a third panel closed during the run" : ""));
    for (Kind kind : {row.runner, row.front})
      if (panel_row(kind).program && !link_program(kind))
        KM_SKIP_MISSING(panel_row(kind).program << " is not installed");
    QV::Model& model = overlapping_waters_model();

    if (row.front_open_before) bring_forward(row.front);
    bring_forward(row.runner);
    // What the user does while the run holds the buttons, and what the buttons were meanwhile.
    struct Seen {
      std::set<std::string> enabled;
      bool front_in_front = false;
    } seen;
    auto meanwhile = [&] {
      bring_forward(row.front);
      if (row.third_closed) {
        bring_forward(other_job_panel(row.runner, row.front));
        close_front_panel();
      }
      seen.front_in_front = window().tabWidget_left->currentWidget() == existing_panel(row.front);
      seen.enabled = enabled_buttons();
      window().toolButton_Stop->click();
    };
    if (row.runner == optimise) minimise_until_stopped(model, meanwhile);
    else run_job_until_stopped(row.runner, *window().toolButton_Run, meanwhile);
    EXPECT_TRUE(seen.front_in_front);
    EXPECT_EQ(seen.enabled, std::set<std::string>{"toolButton_Stop"});
    EXPECT_FALSE(window().calculation_running());

    // The buttons now serve the panel in front, as they do for a panel brought forward when
    // nothing runs, and act for it.
    EXPECT_EQ(enabled_buttons(), front.idle_buttons);
    if (row.front == optimise) {
      const double before = energy(model);
      minimise_until_stopped(model, [this] { window().toolButton_Stop->click(); });
      EXPECT_LT(energy(model), before - 1) << status();
    } else {
      const std::string input = root() + front.input;
      fs::remove(input);
      window().toolButton_Tune->click();
      EXPECT_TRUE(fs::exists(input)) << status();
      // Firefly does not run here: only the other programs are started and stopped.
      if (front.program)
        run_job_until_stopped(row.front, *window().toolButton_Start, [this] { window().toolButton_Stop->click(); });
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    boxes.clear();
    close_panels();
    for (Kind kind : {row.runner, row.front})
      if (panel_row(kind).program) fs::remove(root() + panel_row(kind).program_path);
  }
}

// Out of sight of every calculation panel, the buttons serve none when the run ends.
TEST_F(Player_buttons, a_run_that_ends_behind_a_page_of_no_calculation_leaves_every_button_disabled) {
  QV::Model& model = overlapping_waters_model();
  QV::Module_preset::instance().install();  // the Theme page, no calculation panel
  bring_forward(nwchem);
  bring_forward(optimise);
  bool theme_in_front = false;
  minimise_until_stopped(model, [&] {
    QV::Panel_preset::instance().show_panel();
    theme_in_front = window().tabWidget_left->currentWidget() == QV::Panel_preset::existing();
    window().toolButton_Stop->click();
  });
  window().toolButton_Run->click();
  EXPECT_TRUE(theme_in_front);
  EXPECT_FALSE(window().calculation_running());
  EXPECT_EQ(enabled_buttons(), std::set<std::string>{});
}
