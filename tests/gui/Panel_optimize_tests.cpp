#include "Chemistry_shell.h"

#include "Analyse_calculations.h"
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Event/Command.h"
#include "Factory/Prototype_repository.h"
#include "Interaction/Composite_interaction.h"
#include "Failure_report.h"
#include "Minimizer.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Model/Model_kit.h"
#include "Model/New_model.h"
#include "Model/Selection.h"
#include "Model_RM_widget.h"
#include "Model_RM_window.h"
#include "Model_adapter.h"
#include "Module_edit.h"
#include "Module_energy.h"
#include "Module_min.h"
#include "Module_view.h"
#include "Panel_force_field.h"
#include "Panel_geometry.h"
#include "Panel_GAMESS.h"
#include "Panel_optimize.h"
#include "Panel_preset.h"
#include "Project/Project.h"
#include "Qt_interface.h"
#include "Render/OpenRM_atom.h"
#include "Render/OpenRM_bond.h"
#include "Storable/Storable.h"
#include "allocation/Failing_allocation.h"
#include "support/Due_during_long_event.h"
#include "support/Hint_action.h"
#include "support/Recording_interaction.h"
#include "support/Installed.h"
#include "support/Log_capture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QMessageBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const peptide = "/usr/share/pymol/data/demo/pept.pdb";

using km_test::Hint_action;

std::vector<double> positions(const QV::Model& model) {
  std::vector<double> p;
  for (int i = 0; i < model.atom_count(); ++i)
    for (double v : {model.atom(i).x(), model.atom(i).y(), model.atom(i).z()}) p.push_back(v);
  return p;
}

// Hidden by a call, not merely waiting for its panel to be shown the first time.
bool hidden_by_hand(const QWidget* w) { return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide); }

double energy(QV::Model& model) { return QV::Model_adapter(model).value(); }

double largest_force(QV::Model& model) {
  QV::Model_adapter adapter(model);
  std::vector<double> g(adapter.count());
  adapter.gradient(g);
  double largest = 0;
  for (int i = 0; i + 2 < static_cast<int>(g.size()); i += 3)
    largest = std::max(largest, std::sqrt(g[i] * g[i] + g[i + 1] * g[i + 1] + g[i + 2] * g[i + 2]));
  return largest;
}

// What the form is set to for one run, and what the minimiser must be given for it.
struct Settings {
  const char* method;
  int type;
  bool full_control = false;
  const char* stop_logic = "And";
  const char* line_search = "Cubic";
  double gradient = 0.001, step = 0.01, function = 0.001, scale = 1, bracketing = 2;
  int iterations = 100;
};

// The minimiser the engine runs for these settings, as the settings say it must be set up.
std::unique_ptr<QV::Gradient_minimizer> engine_minimizer(QV::Model_adapter& adapter, const Settings& s) {
  std::unique_ptr<QV::Gradient_minimizer> m(
      new QV::Gradient_minimizer(adapter, adapter, 1.0, 1.0, 1.0, s.bracketing, 100, 1, 1e-4, 2e-4, 1e-4));
  m->stop_logic = std::string(s.stop_logic) == "And" ? 0 : 1;
  m->line_search = QV::ad_hoc || std::string(s.line_search) == "Brent" ? 0 : 1;
  m->set_gradient_tolerance(s.gradient);
  m->scale = s.scale;
  m->set_step_tolerance(s.full_control ? s.step : s.gradient * 0.1);
  m->set_function_tolerance(s.full_control ? s.function : s.gradient * 0.01);
  return m;
}

class Optimise_panel : public km_test::Chemistry_shell {
 protected:
  void SetUp() override {
    Chemistry_shell::SetUp();
    try {
      QV::Module_energy::instance().install();
      QV::Module_edit::instance().install();
      QV::Module_min::instance().install();
    } catch (...) {
      FAIL() << QV::failure_in_hand().c_str();
    }
    window().resize(1200, 900);
    window().show();
  }
  void TearDown() override {
    if (QV::Panel_optimize* panel = QV::Panel_optimize::existing()) delete panel;
    Chemistry_shell::TearDown();
  }

  // A copy of the peptide of Debian's pymol-data, with the AMBER94 force field.
  std::string peptide_copy() {
    const std::string copy = root() + "Work/pept.pdb";
    if (!fs::exists(copy)) fs::copy_file(peptide, copy);
    return copy;
  }
  // The project's current model, read from the copy; Ad hoc fills the parameters a PDB file
  // leaves open.
  QV::Model& peptide_model() {
    QV::Model& model = QV::Project::instance().current_model();
    model.kit().storable().open(peptide_copy().c_str(), "auto detect");
    QV::set_force_field(model.kit(), "AMBER94");
    if (!QV::ad_hoc) trigger("&Ad hoc");
    return model;
  }
  // The same structure in a model of its own, outside the project and its windows.
  std::unique_ptr<QV::Model> engine_peptide() {
    std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
    model->kit().storable().open(peptide_copy().c_str(), "auto detect");
    QV::set_force_field(model->kit(), "AMBER94");
    return model;
  }
  // A copy of the test box of 4096 charged Lennard-Jones sites (HyperChem, typed CT), the
  // current model, with the force field its file names.
  QV::Model& sites_model() {
    const std::string copy = root() + "Work/I4096.hin";
    if (!fs::exists(copy)) fs::copy_file(std::string(KM_SOURCE_DIR) + "/data/Tests/I4096.hin", copy);
    QV::Model& model = QV::Project::instance().current_model();
    model.kit().storable().open(copy.c_str(), "auto detect");
    QV::set_force_field(model.kit(), "AMBER94");
    return model;
  }
  std::string infos() const { return window().info->toPlainText().toStdString(); }
  QV::Panel_optimize& open_panel() {
    trigger("&Optimize");
    QV::Panel_optimize* panel = QV::Panel_optimize::existing();
    EXPECT_NE(panel, nullptr);
    return *panel;
  }
  static void set_form(QV::Panel_optimize& panel, const Settings& s) {
    panel.method->setCurrentText(s.method);
    panel.checkBox_Advanced->setChecked(s.full_control);
    panel.comboBox_Stop_logic->setCurrentText(s.stop_logic);
    panel.comboBox_Line_search->setCurrentText(s.line_search);
    panel.doubleSpinBox_Gradient->setValue(s.gradient);
    panel.doubleSpinBox_Step->setValue(s.step);
    panel.doubleSpinBox_Functional->setValue(s.function);
    panel.doubleSpinBox_Scale->setValue(s.scale);
    panel.doubleSpinBox_Bracketing->setValue(s.bracketing);
    panel.spinBox_Iterations->setValue(s.iterations);
  }
  std::string status() const { return window().status_label->text().toStdString(); }
  std::string warnings() const { return window().warn->toPlainText().toStdString(); }
  static QMdiSubWindow* sub_window_of(QV::Model& model) {
    return qobject_cast<QMdiSubWindow*>(dynamic_cast<QV::Model_RM_window&>(model.kit().views().at(0)).parentWidget());
  }
  // Runs f at the first stored step shown while the run is in progress, from the
  // window's event queue, as a person's click arrives.
  // The panel's run counts from the moment Stop is enabled; the clash removal, which has no
  // buttons, from the moment it holds the model. The start point the run stores first is no
  // step: it is shown too when the run takes a while to begin.
  // A run that only the test's action ends: the views show the first step at the display's
  // pace, which under load can come after a short run has converged.
  static void run_until_ended(QV::Panel_optimize& panel) {
    panel.doubleSpinBox_Gradient->setValue(0);
    panel.spinBox_Iterations->setValue(panel.spinBox_Iterations->maximum());
  }
  void at_first_stored_step(QV::Model& model, std::function<void()> f, bool panel_run = true) {
    auto done = std::make_shared<bool>(false);
    QV::Model* m = &model;
    QV::Main_window* w = &window();
    const std::vector<double> start = positions(model);
    model.kit().attach(new Hint_action([=](QV::Model_event::Hint hint) {
                         const bool running = panel_run ? w->calculation_running() : m->kit().busy > 0;
                         if (hint != QV::Model_event::moved || *done || !running || positions(*m) == start) return;
                         *done = true;
                         // A posted call, unlike a zero timer, runs at the first event run.
                         QMetaObject::invokeMethod(qApp, f, Qt::QueuedConnection);
                       }),
                       true);
  }
};

// Runs f from the event queue once the button is enabled, as a person's click on it arrives.
class Click_when_enabled : public QObject {
 public:
  Click_when_enabled(QWidget& button, std::function<void()> f) : f_(std::move(f)) { button.installEventFilter(this); }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange && f_ && static_cast<QWidget*>(watched)->isEnabled())
      QMetaObject::invokeMethod(this, std::exchange(f_, nullptr), Qt::QueuedConnection);
    return false;
  }
  std::function<void()> f_;
};

// How many times the text holds the part.
int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The number after the label in the status line (" Iter = 12 ..." gives 12 for "Iter = ").
double status_number(const std::string& status, const std::string& label) {
  const std::size_t at = status.find(label);
  if (at == std::string::npos) return NAN;
  return std::stod(status.substr(at + label.size()));
}

}  // namespace

// A stored step that needs no new picture runs the window's events, and with them those that
// came due while one of them ran (a view's paint), not at the next clock a pause later.
TEST_F(Optimise_panel, a_store_runs_the_events_that_came_due_while_a_long_one_ran) {
  QV::Model& model = overlapping_waters_model();
  QV::Model_adapter adapter(model);
  const km_test::Due_during_long_event events;
  adapter.store();  // nothing moved: no picture
  EXPECT_TRUE(events.long_ran);
  EXPECT_TRUE(events.due_ran);
}

TEST_F(Optimise_panel, a_new_panel_offers_the_defaults_and_hides_the_settings_beyond_full_control) {
  QV::Panel_optimize& panel = open_panel();
  EXPECT_EQ(window().tabWidget_left->currentWidget(), &panel);
  EXPECT_EQ(window().tabWidget_left->tabText(window().tabWidget_left->currentIndex()).toStdString(), "Optimize");
  EXPECT_EQ(panel.method->currentText().toStdString(), "Hybrid LS and CD");
  EXPECT_EQ(panel.method->count(), 10);
  EXPECT_EQ(panel.comboBox_Stop_logic->currentText().toStdString(), "And");
  EXPECT_EQ(panel.comboBox_Line_search->currentText().toStdString(), "Cubic");
  EXPECT_DOUBLE_EQ(panel.doubleSpinBox_Gradient->value(), 0.001);
  EXPECT_DOUBLE_EQ(panel.doubleSpinBox_Step->value(), 0.01);
  EXPECT_DOUBLE_EQ(panel.doubleSpinBox_Functional->value(), 0.001);
  EXPECT_DOUBLE_EQ(panel.doubleSpinBox_Scale->value(), 1);
  EXPECT_DOUBLE_EQ(panel.doubleSpinBox_Bracketing->value(), 2);
  EXPECT_EQ(panel.spinBox_Iterations->value(), 100);
  const std::vector<QWidget*> advanced = {panel.comboBox_Stop_logic,     panel.label_Step,       panel.doubleSpinBox_Step,
                                          panel.label_Functional,        panel.label_Scale,      panel.doubleSpinBox_Scale,
                                          panel.doubleSpinBox_Functional, panel.label_Bracketing,
                                          panel.doubleSpinBox_Bracketing, panel.label_Line_search,
                                          panel.comboBox_Line_search};
  const std::vector<QWidget*> always = {panel.method, panel.doubleSpinBox_Gradient, panel.spinBox_Iterations,
                                        panel.checkBox_Advanced};
  for (bool full : {false, true, false}) {
    panel.checkBox_Advanced->setChecked(full);
    for (QWidget* w : advanced) EXPECT_EQ(hidden_by_hand(w), !full) << w->objectName().toStdString();
    for (QWidget* w : always) EXPECT_FALSE(hidden_by_hand(w)) << w->objectName().toStdString();
  }
  // Showing it took Run and Stop: Run waits, Stop has nothing to stop.
  EXPECT_EQ(window().tabWidget_bottom->currentWidget(), window().tab_Run);
  EXPECT_TRUE(window().toolButton_Run->isEnabled());
  EXPECT_FALSE(window().toolButton_Stop->isEnabled());
  // The two entries of the module, in the menus they name.
  struct Entry {
    const char* item;
    const char* menu;
    const char* tip;
  };
  for (const Entry& e : {Entry{"&Optimize", "&Compute", "Optimize (Ctrl+P)"},
                         Entry{"&Remove clashes", "&Build",
                               "Short optimization to remove atoms clashes (20 iterations)"}}) {
    QAction* action = QV::Qt_interface::find_action(e.item);
    ASSERT_NE(action, nullptr) << e.item;
    bool in_menu = false;
    for (QWidget* w : action->associatedWidgets())
      if (auto* menu = qobject_cast<QMenu*>(w)) in_menu = in_menu || menu->title() == e.menu;
    EXPECT_TRUE(in_menu) << e.item;
    EXPECT_EQ(action->toolTip().toStdString(), e.tip);
  }
  // Ctrl+P again brings the same panel forward with its settings kept.
  panel.spinBox_Iterations->setValue(7);
  EXPECT_EQ(QV::Qt_interface::find_action("&Optimize")->shortcut().toString().toStdString(), "Ctrl+P");
  trigger("&Optimize");
  EXPECT_EQ(QV::Panel_optimize::existing(), &panel);
  EXPECT_EQ(panel.spinBox_Iterations->value(), 7);
}

TEST_F(Optimise_panel, two_methods_reach_the_energy_the_engine_minimiser_reaches_with_the_same_settings) {
  Settings hybrid{"Hybrid LS and CD", QV::Minimizer::hybrid_LS_CD};
  hybrid.iterations = 15;
  Settings polak{"PR - Polak Ribiere", QV::Minimizer::PR};
  polak.full_control = true;
  polak.stop_logic = "Or";
  polak.line_search = "Brent";
  polak.function = 0.002;
  polak.step = 1e-6;
  polak.bracketing = 1.5;
  polak.scale = 0.9;
  polak.iterations = 60;
  QV::Model& model = peptide_model();
  const std::vector<double> start = positions(model);
  const double start_energy = energy(model);
  QV::Panel_optimize& panel = open_panel();
  for (const Settings& s : {hybrid, polak}) {
    SCOPED_TRACE(s.method);
    std::unique_ptr<QV::Model> reference = engine_peptide();
    ASSERT_EQ(positions(*reference), start);
    QV::Model_adapter adapter(*reference);
    std::unique_ptr<QV::Gradient_minimizer> m = engine_minimizer(adapter, s);
    m->conjugate_gradient(s.type, s.iterations);
    const double expected = m->func_val();

    // Back to the start, then the same minimisation through the form and the Run button.
    for (int i = 0; i < model.atom_count(); ++i)
      model.atom(i).set_position(start[3 * i], start[3 * i + 1], start[3 * i + 2]);
    set_form(panel, s);
    int moves = 0;
    auto* follower = new Hint_action([&](QV::Model_event::Hint h) { moves += h == QV::Model_event::moved; });
    model.kit().attach(follower, true);
    km_test::Log_capture log;
    window().toolButton_Run->click();

    const double reached = energy(model);
    EXPECT_NEAR(reached, expected, 1e-6 * std::fabs(expected));
    EXPECT_LT(reached, start_energy - 1.0);
    EXPECT_GT(moves, 0);  // the views followed the atoms
    EXPECT_EQ(status_number(status(), " Iter = "), m->iterations()) << status();
    EXPECT_NEAR(status_number(status(), " E = "), expected, 1e-5 * std::fabs(expected)) << status();
    // The log record is headed by the model's file and gives the energy to 15 digits.
    const std::string all = log.all();
    EXPECT_NE(all.find(model.kit().file_name.c_str() + std::string("\nEnergy ")), std::string::npos) << all;
    EXPECT_NE(all.find(" Iteration "), std::string::npos) << all;
    EXPECT_NE(all.find("Call: "), std::string::npos) << all;
    EXPECT_TRUE(window().toolButton_Run->isEnabled());
    EXPECT_FALSE(window().toolButton_Stop->isEnabled());
    EXPECT_FALSE(window().calculation_running());
    EXPECT_EQ(model.kit().busy, 0);
    model.kit().attach(follower, false);
  }
}

TEST_F(Optimise_panel, stop_clicked_as_the_run_starts_ends_it_before_its_first_step_with_the_atoms_where_they_were) {
  QV::Model& model = peptide_model();
  const std::vector<double> start = positions(model);
  QV::Panel_optimize& panel = open_panel();
  // Stop is clicked as soon as the run enables it; the click waits in the event queue until the
  // run lets events in, and the run ends there, before its first step: when it stores its start
  // point, or, where the start's energy outlasts the busy clock's pause (a loaded machine),
  // inside that energy, before the minimiser is made and with no energy to report. (Not at the
  // first step the views show: they are shown at the display's pace, and under load that can be
  // a much later one.)
  int clicked_at = -1;
  Click_when_enabled stop(*window().toolButton_Stop, [&] {
    // While the run sets up, it has no minimiser yet and no iteration.
    clicked_at = panel.running_minimizer() ? panel.running_minimizer()->iterations() : 0;
    window().toolButton_Stop->click();
  });
  km_test::Log_capture log;
  window().toolButton_Run->click();
  EXPECT_EQ(clicked_at, 0);
  EXPECT_NE(log.all().find("User break.\n"), std::string::npos);
  if (status().rfind("Optimization stopped before its first step", 0) != 0) {
    EXPECT_EQ(status_number(status(), " Iter = "), 0) << status();
    EXPECT_EQ(status().find("tolerance"), std::string::npos) << status();  // no stop reason after a break
    EXPECT_NEAR(status_number(status(), " E = "), energy(model), 1e-6 * std::fabs(energy(model))) << status();
  }
  EXPECT_EQ(positions(model), start);
  EXPECT_EQ(panel.running_minimizer(), nullptr);
  EXPECT_FALSE(window().toolButton_Stop->isEnabled());
}

// The start's energy, which the minimiser evaluates when it is made, takes seconds on a large
// model, with window events running inside it: Stop is clickable from the run's start, and each
// way of asking for it there (the button, the Compute menu's Stop, closing the main window) ends
// the run inside that evaluation, before its first step, with nothing evaluated after and the
// atoms in place.
TEST_F(Optimise_panel, stop_asked_while_the_run_sets_up_ends_it_before_its_first_step) {
  if (!fs::exists(peptide)) GTEST_SKIP() << "pymol-data is not installed";
  QV::Model& model = peptide_model();
  const std::vector<double> start = positions(model);
  QV::Panel_optimize& panel = open_panel();
  panel.doubleSpinBox_Gradient->setValue(0);
  panel.spinBox_Iterations->setValue(20);
  struct Route {
    const char* name;
    std::function<void()> ask;
  };
  // The window's close goes last: it ends the session's window.
  const Route routes[] = {
      {"the Stop button", [this] { window().toolButton_Stop->click(); }},
      {"the Compute menu's Stop", [] { trigger("Stop"); }},
      {"closing the main window", [this] { window().close(); }},
  };
  static std::vector<std::string> journal;  // outlives the model, whose term writes into it when it goes
  auto* term = new km_test::Recording_interaction(journal, "term");
  model.kit().interactions().add(term);
  answer_dialogs([](QDialog&) { return int(QMessageBox::Discard); });
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    bool asked = false, clickable = false, made = true, in_run = false;
    int evaluations_after = 0;
    bool stopped = false;
    QMetaObject::Connection seen =
        QObject::connect(window().toolButton_Stop, &QToolButton::clicked, [&stopped] { stopped = true; });
    term->on_call = [&](const std::string& what) {
      if (what != "energy" || !in_run) return;
      if (asked) {
        ++evaluations_after;
        return;
      }
      // The first evaluation of the run: the start's energy, as the minimiser is made.
      asked = true;
      clickable = window().toolButton_Stop->isEnabled();
      made = panel.running_minimizer() != nullptr;
      route.ask();
      // The evaluation lasts until the request has arrived, as a long one would.
      QElapsedTimer waited;
      waited.start();
      while (!stopped && window().isVisible() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    int moves = 0;
    auto* follower = new Hint_action([&moves](QV::Model_event::Hint h) { moves += h == QV::Model_event::moved; });
    model.kit().attach(follower, true);
    km_test::Log_capture log;
    in_run = true;
    window().toolButton_Run->click();
    in_run = false;
    model.kit().attach(follower, false);
    QObject::disconnect(seen);
    // No atom moved: the views were not made to draw the model again.
    EXPECT_EQ(moves, 0);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(clickable);
    EXPECT_FALSE(made);
    EXPECT_EQ(status().rfind("Optimization stopped before its first step", 0), 0u) << status();
    EXPECT_NE(log.all().find("User break.\n"), std::string::npos);
    // The start's energy was never finished: no minimiser, no energy to report.
    EXPECT_EQ(log.all().find("Call: "), std::string::npos) << log.all();
    EXPECT_NE(log.all().find("stopped before its first step"), std::string::npos) << log.all();
    EXPECT_EQ(evaluations_after, 0);
    EXPECT_EQ(positions(model), start);
    EXPECT_EQ(panel.running_minimizer(), nullptr);
    EXPECT_FALSE(window().toolButton_Stop->isEnabled());
    EXPECT_FALSE(window().calculation_running());
    EXPECT_EQ(model.kit().busy, 0);
  }
  term->on_call = nullptr;
}

// Stop clicked while the energy of a trial point is being evaluated (where the busy clock lets a
// click in) ends the run after that evaluation: no further evaluation, the atoms where the steps
// taken before left them, as the engine alone puts them after as many iterations, and the
// iterations counting those steps.
TEST_F(Optimise_panel, stop_clicked_during_an_evaluation_of_a_line_search_ends_the_run_after_that_evaluation) {
  QV::Model& model = sites_model();
  const std::vector<double> start = positions(model);
  Settings s{"Hybrid LS and CD", QV::Minimizer::hybrid_LS_CD};
  s.gradient = 0;
  QV::Panel_optimize& panel = open_panel();
  set_form(panel, s);
  // A term of no energy that sees every evaluation of the model's energy. An evaluation for a
  // trial point follows a function call; the one for the gradient at a step does not. The
  // click comes in the first trial point of the second line search, which always takes more.
  struct Seen {
    int calls = 0, calls_at_click = -1, iteration_at_click = -1;
  };
  auto seen = std::make_shared<Seen>();
  static std::vector<std::string> journal;  // outlives the model, whose term writes into it when it goes
  auto* term = new km_test::Recording_interaction(journal, "term");
  QV::Panel_optimize* p = &panel;
  term->on_call = [this, seen, p](const std::string& what) {
    // The run's minimiser, once made: the start's energy evaluated as it is made is no trial point.
    const QV::Gradient_minimizer* run = p->running_minimizer();
    if (what != "energy" || seen->calls_at_click >= 0 || !window().calculation_running() || !run) return;
    const int calls = run->function_calls();
    const bool trial_point = calls != seen->calls;
    seen->calls = calls;
    if (!trial_point || run->iterations() < 2) return;
    seen->calls_at_click = calls;
    seen->iteration_at_click = run->iterations();
    window().toolButton_Stop->click();
  };
  model.kit().interactions().add(term);
  km_test::Log_capture log;
  window().toolButton_Run->click();
  ASSERT_GE(seen->calls_at_click, 0) << "no click inside an evaluation";
  const int steps = seen->iteration_at_click - 1;
  ASSERT_EQ(steps, 1);
  EXPECT_EQ(status_number(status(), " Iter = "), steps) << status();
  EXPECT_EQ(status().find("tolerance"), std::string::npos) << status();
  // The report evaluates the energy once more, at the last step.
  const std::string all = log.all();
  EXPECT_NE(all.find("User break.\n"), std::string::npos) << all;
  EXPECT_NE(all.find("Call: " + std::to_string(seen->calls_at_click + 1) + " function"), std::string::npos) << all;
  EXPECT_FALSE(window().calculation_running());
  EXPECT_EQ(model.kit().busy, 0);

  std::unique_ptr<QV::Model> alone(QV::prototype<QV::Model>().clone());
  alone->kit().storable().open(model.kit().file_name.c_str(), "auto detect");
  QV::set_force_field(alone->kit(), "AMBER94");
  ASSERT_EQ(positions(*alone), start);
  QV::Model_adapter adapter(*alone);
  std::unique_ptr<QV::Gradient_minimizer> engine = engine_minimizer(adapter, s);
  engine->conjugate_gradient(s.type, steps);
  ASSERT_EQ(engine->iterations(), steps);
  const double expected = engine->func_val();
  EXPECT_NEAR(energy(model), expected, 1e-9 * std::fabs(expected));
  EXPECT_LT(expected, energy(*alone) + 1e-9 * std::fabs(expected));
  EXPECT_NE(positions(model), start);
}

// A run stopped at a step the views showed ends with the model drawn as it was: the views are
// not renewed once more for positions they show already (on a large model a picture is a wait).
TEST_F(Optimise_panel, a_run_stopped_at_a_step_the_views_showed_draws_the_model_no_more) {
  QV::Model& model = peptide_model();
  QV::Panel_optimize& panel = open_panel();
  run_until_ended(panel);
  const OpenRMWidget* view = dynamic_cast<QV::Model_RM_window&>(model.kit().views().at(0)).first_view();
  ASSERT_NE(view, nullptr);
  const int paints_before = view->paints();
  int paints_at_stop = -1;
  std::vector<double> shown;
  at_first_stored_step(model, [&] {
    paints_at_stop = view->paints();
    shown = positions(model);
    window().toolButton_Stop->click();
  });
  window().toolButton_Run->click();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_GE(paints_at_stop, 0) << "no step was shown";
  EXPECT_EQ(positions(model), shown);
  // The step's own picture, drawn after the click was taken, and no other.
  EXPECT_EQ(view->paints(), paints_at_stop + 1);
  EXPECT_GT(view->paints(), paints_before);
}

// A step the views show moves every drawing there: at the first shown step, each atom's ball and
// each bond's stick stand where the step put the atoms, whichever route runs the minimiser.
TEST_F(Optimise_panel, a_shown_step_moves_every_atom_and_bond_drawing_to_the_step) {
  QV::Module_view::instance().install();
  auto at = [](const RMvertex3D& v, const QV::Atom& a) {
    return v.x == float(a.x()) && v.y == float(a.y()) && v.z == float(a.z());
  };
  // Atoms and bonds whose drawing is not where the model has them, and the bonds drawn.
  auto off = [&](QV::Model& model, int& sticks) {
    int count = 0;
    sticks = 0;
    for (int i = 0; i < model.atom_count(); ++i) {
      const auto& visual = dynamic_cast<const QV::OpenRM_atom&>(model.atom(i).kit().visuals().at(0));
      int n = 0;
      const RMvertex3D* v = nullptr;
      count += rmPrimitiveGetVertex3D(visual.sphere(), &n, &v) != RM_CHILL || !(n == 1 && at(v[0], model.atom(i)));
    }
    for (int i = 0; i < model.bond_count(); ++i) {
      const auto& visual = dynamic_cast<const QV::OpenRM_bond&>(model.bond(i).kit().visuals().at(0));
      if (!visual.attached_node()) continue;
      ++sticks;
      int n = 0;
      const RMvertex3D* v = nullptr;
      count += rmPrimitiveGetVertex3D(rmNodeGetPrimitive(visual.attached_node(), 0), &n, &v) != RM_CHILL ||
               !(n >= 2 && at(v[0], model.bond(i).atom(0)) && at(v[n - 1], model.bond(i).atom(1)));
    }
    return count;
  };
  const struct {
    const char* route;
    bool panel;
  } routes[] = {{"Build > Remove clashes", false}, {"the optimise panel's Run", true}};
  for (const auto& r : routes) {
    SCOPED_TRACE(r.route);
    QV::Model* m = nullptr;
    if (r.panel) {
      m = &peptide_model();
    } else {
      m = &overlapping_waters_model();
    }
    QV::Model& model = *m;
    trigger("&Ball and Stick");
    const std::vector<double> start = positions(model);
    int drawings_off = -1, sticks = 0;
    std::vector<double> shown;
    at_first_stored_step(
        model,
        [&] {
          shown = positions(model);
          drawings_off = off(model, sticks);
          if (r.panel) window().toolButton_Stop->click();
        },
        r.panel);
    if (r.panel) {
      run_until_ended(open_panel());
      window().toolButton_Run->click();
    } else {
      trigger("&Remove clashes");
    }
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(shown.empty()) << "no step was shown";
    ASSERT_NE(shown, start);
    EXPECT_EQ(sticks, model.bond_count());
    EXPECT_GT(sticks, 0);
    EXPECT_EQ(drawings_off, 0) << "of " << model.atom_count() << " atoms and " << model.bond_count() << " bonds";
    if (QV::ad_hoc) trigger("&Ad hoc");
  }
}

TEST_F(Optimise_panel, while_it_runs_the_window_the_atoms_and_a_second_run_are_refused_with_a_message) {
  QV::Model& model = peptide_model();
  QV::Panel_optimize& panel = open_panel();
  const int atoms = model.atom_count();
  model.kit().selection().select_atom(model.atom(0), true);
  struct Seen {
    bool window_open = false, panel_kept = false, run_disabled = false;
    int atoms = 0;
    std::string warnings;
  };
  auto seen = std::make_shared<Seen>();
  at_first_stored_step(model, [&, seen] {
    sub_window_of(model)->close();
    trigger("&Delete atoms");
    trigger("&Remove clashes");
    window().toolButton_Run->click();
    panel.close();
    QCoreApplication::processEvents();
    seen->window_open = sub_window_of(model) != nullptr && sub_window_of(model)->isVisible();
    seen->panel_kept = QV::Panel_optimize::existing() == &panel;
    seen->run_disabled = !window().toolButton_Run->isEnabled();
    seen->atoms = model.atom_count();
    seen->warnings = warnings();
    window().toolButton_Stop->click();
  });
  window().toolButton_Run->click();
  EXPECT_TRUE(seen->window_open);
  EXPECT_TRUE(seen->panel_kept);
  EXPECT_TRUE(seen->run_disabled);
  EXPECT_EQ(seen->atoms, atoms);
  for (const char* message : {"A minimisation is running on the model: its window can not be closed until it ends",
                              "A minimisation is running on the model: its atoms can not be changed until it ends",
                              "A minimisation is running: a second one can not start"})
    EXPECT_NE(seen->warnings.find(message), std::string::npos) << message << "\n" << seen->warnings;
  // Once the run is over the model is free again.
  EXPECT_EQ(model.kit().busy, 0);
  EXPECT_EQ(model.atom_count(), atoms);
  trigger("&Delete atoms");
  EXPECT_EQ(model.atom_count(), atoms - 1);
  panel.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(QV::Panel_optimize::existing(), nullptr);
  for (QToolButton* b : window().player_buttons()) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(Optimise_panel, a_job_start_during_the_run_is_refused_and_the_run_keeps_its_buttons) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = peptide_model();
  open_panel();
  struct Seen {
    bool stop_enabled = false, run_enabled = true, running = false, checked = true;
    std::string warnings, status;
  };
  auto seen = std::make_shared<Seen>();
  at_first_stored_step(model, [&, seen] {
    // Firefly is not installed: a check that started would fail with a box, which fails the test.
    QV::Panel_GAMESS& firefly = QV::Panel_GAMESS::instance();
    firefly.show_panel();
    firefly.pushButton_Check->click();
    QCoreApplication::processEvents();
    seen->checked = firefly.pushButton_Check->isChecked();
    seen->stop_enabled = window().toolButton_Stop->isEnabled();
    seen->run_enabled = window().toolButton_Run->isEnabled();
    seen->running = window().calculation_running();
    seen->warnings = warnings();
    seen->status = status();
    window().toolButton_Stop->click();
  });
  km_test::Log_capture log;
  window().toolButton_Run->click();
  const std::string refusal =
      "A minimisation is running: Firefly can not start until it ends (Stop on the Run tab ends it).";
  EXPECT_NE(seen->warnings.find(refusal), std::string::npos) << seen->warnings;
  EXPECT_EQ(seen->status, refusal);
  EXPECT_FALSE(seen->checked);
  EXPECT_TRUE(seen->stop_enabled);
  EXPECT_FALSE(seen->run_enabled);
  EXPECT_TRUE(seen->running);
  // Stop reached the minimisation.
  EXPECT_NE(log.all().find("User break.\n"), std::string::npos);
  delete QV::Panel_GAMESS::existing();
}

TEST_F(Optimise_panel, closing_the_main_window_during_the_run_stops_it) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = peptide_model();
  run_until_ended(open_panel());
  // The run moves the atoms: leaving asks about the changed model first, and Discard goes on.
  int asked = 0;
  answer_dialogs([&asked](QDialog&) {
    ++asked;
    return int(QMessageBox::Discard);
  });
  at_first_stored_step(model, [&] { window().close(); });
  km_test::Log_capture log;
  window().toolButton_Run->click();
  EXPECT_EQ(asked, 1);
  EXPECT_NE(log.all().find("User break.\n"), std::string::npos);
  EXPECT_FALSE(window().isVisible());
  EXPECT_FALSE(window().calculation_running());
  EXPECT_EQ(model.kit().busy, 0);
}

TEST_F(Optimise_panel, a_run_reports_and_renews_the_model_it_started_on_when_another_window_became_active) {
  QV::Model& model = peptide_model();
  run_until_ended(open_panel());
  QV::Model* other = nullptr;
  at_first_stored_step(model, [&] {
    QV::New_model("other").execute();
    other = &QV::Project::instance().current_model();
    window().toolButton_Stop->click();
  });
  km_test::Log_capture log;
  window().toolButton_Run->click();
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other, &model);
  EXPECT_EQ(QV::Panel::current_model().atom_count(), 0);  // the new window is the active one
  const std::string all = log.all();
  EXPECT_NE(all.find(model.kit().file_name.c_str() + std::string("\nEnergy ")), std::string::npos) << all;
  EXPECT_EQ(all.find(other->kit().file_name.c_str() + std::string("\nEnergy ")), std::string::npos) << all;
}

TEST_F(Optimise_panel, missing_parameters_without_ad_hoc_are_reported_and_move_no_atom) {
  QV::Model& model = peptide_model();
  trigger("&Ad hoc");  // off again
  ASSERT_FALSE(QV::ad_hoc);
  const std::vector<double> start = positions(model);
  open_panel();
  window().toolButton_Run->click();
  EXPECT_NE(warnings().find("Force Field problem"), std::string::npos) << warnings();
  EXPECT_EQ(positions(model), start);
  EXPECT_EQ(model.kit().busy, 0);
  EXPECT_TRUE(window().toolButton_Run->isEnabled());
}

// The geometry panel follows a minimisation: when the run ends it measures the atoms where the
// run left them.
TEST_F(Optimise_panel, the_geometry_panel_measures_the_atoms_where_a_minimisation_left_them) {
  QV::Model& model = overlapping_waters_model();
  trigger("&Geometry");
  std::unique_ptr<QV::Panel_geometry> panel(QV::Panel_geometry::existing());
  ASSERT_NE(panel, nullptr);
  panel->radioButton_Distance->setChecked(true);
  model.kit().selection().report_atom(model.atom(0));
  model.kit().selection().report_atom(model.atom(3));
  const auto oxygens = [&] {
    const QV::Atom &a = model.atom(0), &b = model.atom(3);
    return std::sqrt((a.x() - b.x()) * (a.x() - b.x()) + (a.y() - b.y()) * (a.y() - b.y()) +
                     (a.z() - b.z()) * (a.z() - b.z()));
  };
  const double before = oxygens();
  ASSERT_NEAR(panel->doubleSpinBox_Distance->value(), before, 1e-7);
  trigger("&Remove clashes");
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(model.kit().busy, 0);
  ASSERT_GT(std::fabs(oxygens() - before), 1e-3) << "the run moved nothing";
  EXPECT_NEAR(panel->doubleSpinBox_Distance->value(), oxygens(), 1e-7);
}

TEST_F(Optimise_panel, remove_clashes_relieves_two_overlapping_molecules_within_twenty_iterations) {
  QV::Model& model = overlapping_waters_model();
  ASSERT_EQ(model.atom_count(), 6);
  const double e0 = energy(model), f0 = largest_force(model);
  // Meanwhile neither a second clash removal nor closing the model's window is let through.
  std::string warned;
  bool window_open = false;
  at_first_stored_step(model, [&] {
    trigger("&Remove clashes");
    sub_window_of(model)->close();
    QCoreApplication::processEvents();
    window_open = sub_window_of(model) != nullptr && sub_window_of(model)->isVisible();
    warned = warnings();
  }, false);
  km_test::Log_capture log;
  trigger("&Remove clashes");
  EXPECT_TRUE(window_open);
  for (const char* message : {"A minimisation is running on the model: its window can not be closed until it ends",
                              "A minimisation is running: a second one can not start"})
    EXPECT_NE(warned.find(message), std::string::npos) << message << "\n" << warned;
  EXPECT_EQ(QV::Project::instance().model_count(), 1);
  EXPECT_LT(energy(model), e0);
  EXPECT_LT(largest_force(model), f0);
  const double iterations = status_number(status(), " Iter = ");
  EXPECT_GE(iterations, 1) << status();
  EXPECT_LE(iterations, 20) << status();
  EXPECT_NE(log.all().find("Energy "), std::string::npos);
  EXPECT_EQ(model.kit().busy, 0);
}

TEST_F(Optimise_panel, a_run_that_fails_midway_ends_with_one_message_and_says_so_in_the_status_line_and_the_log) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = peptide_model();
  run_until_ended(open_panel());
  // The parameters the PDB file leaves open stop being filled in while the run is going: its next
  // energy fails.
  at_first_stored_step(model, [] { QV::ad_hoc = false; });
  km_test::Log_capture log;
  window().toolButton_Run->click();
  const std::string w = warnings();
  const size_t first = w.find("Force Field problem");
  ASSERT_NE(first, std::string::npos) << w;
  EXPECT_EQ(w.find("Force Field problem", first + 1), std::string::npos) << w;
  EXPECT_EQ(status().rfind("Optimization ended with an error: Force Field problem", 0), 0u) << status();
  const std::string all = log.all();
  EXPECT_NE(all.find(model.kit().file_name.c_str() + std::string("\nOptimization ended with an error: Force Field problem\n")),
            std::string::npos)
      << all;
  EXPECT_EQ(all.find("User break."), std::string::npos) << all;
  EXPECT_EQ(model.kit().busy, 0);
  EXPECT_FALSE(window().calculation_running());
  EXPECT_TRUE(window().toolButton_Run->isEnabled());
}

// An energy or forces that are no numbers end the run with their cause, not a source file, and
// leave every atom where it was.
TEST_F(Optimise_panel, an_evaluation_that_is_not_a_finite_number_ends_the_run_with_its_cause_and_moves_no_atom) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = peptide_model();
  QV::force_field(model.kit()).dielectric = 0;
  const std::vector<double> start = positions(model);
  open_panel();
  window().toolButton_Run->click();
  const std::string w = warnings();
  EXPECT_NE(w.find("not a finite number"), std::string::npos) << w;
  EXPECT_EQ(w.find(".cpp"), std::string::npos) << w;
  EXPECT_EQ(w.find(", line "), std::string::npos) << w;
  EXPECT_EQ(status().find("nan"), std::string::npos) << "no result: " << status();
  EXPECT_EQ(status().find("E = "), std::string::npos) << "no result: " << status();
  EXPECT_EQ(positions(model), start);
  EXPECT_EQ(model.kit().busy, 0);
}

TEST_F(Optimise_panel, settings_that_change_the_force_field_or_the_energy_are_refused_during_a_run) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = peptide_model();
  QV::Panel_preset& preset = QV::Panel_preset::instance();
  preset.toolButton_Liquid->setChecked(true);
  QV::Panel_force_field& field_panel = QV::Panel_force_field::instance();
  field_panel.show_panel();
  const QV::Force_field& field = QV::force_field(model.kit());
  const double dielectric = field.dielectric;
  const std::string name = field.name.c_str();
  struct Seen {
    std::string warnings;
    bool ad_hoc = false, ticked = false;
    double box = 0;
  };
  auto seen = std::make_shared<Seen>();
  open_panel();
  at_first_stored_step(model, [&, seen] {
    preset.pushButton_All_models->pressed();
    trigger("&Ad hoc");
    field_panel.doubleSpinBox_eps->setValue(dielectric + 3);
    QCoreApplication::processEvents();
    seen->warnings = warnings();
    seen->ad_hoc = QV::ad_hoc;
    seen->ticked = QV::Qt_interface::find_action("&Ad hoc")->isChecked();
    seen->box = field_panel.doubleSpinBox_eps->value();
  });
  window().toolButton_Run->click();
  for (const char* refusal : {"A minimisation is running: the preset can not be applied until it ends.",
                              "A minimisation is running: the Ad hoc switch can not be changed until it ends.",
                              "A minimisation is running on the model: its force field can not be changed until it ends."})
    EXPECT_NE(seen->warnings.find(refusal), std::string::npos) << refusal << "\n" << seen->warnings;
  EXPECT_TRUE(seen->ad_hoc);
  EXPECT_TRUE(seen->ticked);
  EXPECT_EQ(seen->box, dielectric);
  // The run went on with its settings to its own end.
  EXPECT_EQ(status().rfind(" E = ", 0), 0u) << status() << "\n" << warnings();
  EXPECT_EQ(&QV::force_field(model.kit()), &field);
  EXPECT_EQ(QV::force_field(model.kit()).name.c_str(), name);
  EXPECT_EQ(field.dielectric, dielectric);
  // Once it has ended they are taken again.
  trigger("&Ad hoc");
  EXPECT_FALSE(QV::ad_hoc);
}

TEST_F(Optimise_panel, the_views_follow_a_run_at_the_display_pace_and_end_on_its_last_positions) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = peptide_model();
  QV::Panel_optimize& panel = open_panel();
  panel.doubleSpinBox_Gradient->setValue(0);
  panel.spinBox_Iterations->setValue(200);
  std::vector<std::vector<double>> shown;
  QV::Model* m = &model;
  model.kit().attach(new Hint_action([&, m](QV::Model_event::Hint h) {
                       if (h == QV::Model_event::moved) shown.push_back(positions(*m));
                     }),
                     true);
  QElapsedTimer clock;
  clock.start();
  window().toolButton_Run->click();
  const double seconds = clock.nsecsElapsed() * 1e-9;
  const double iterations = status_number(status(), " Iter = ");
  ASSERT_GE(iterations, 50) << status();
  ASSERT_FALSE(shown.empty());
  // Never more showings than the display has frames in the run's time (and the last one).
  EXPECT_LE(shown.size(), seconds / QV::Panel_optimize::display_frame_seconds() + 2) << seconds << " s";
  EXPECT_LT(double(shown.size()), iterations);
  EXPECT_EQ(shown.back(), positions(model));
}

// Memory runs out in the first evaluation of a minimisation: the run ends as a failure, told
// once, with the atoms where they were, never as a converged run of energy 0; an energy command
// in the same state gives no energy either.
TEST_F(Optimise_panel, evaluations_short_of_memory_end_the_run_as_a_failure_told_once_and_give_no_energy) {
  QV::Model& model = sites_model();
  ASSERT_EQ(model.atom_count(), 4096);
  const std::vector<double> start = positions(model);
  open_panel();
  const std::string lack = "Can not make atoms pair list.";
  km_test::Log_capture log;
  {
    // The records of the atoms for the first energy: the first allocation that large.
    km_test::Failing_allocation short_of_memory(1, 256 * 1024);
    window().toolButton_Run->click();
    ASSERT_TRUE(short_of_memory.failed());
  }
  EXPECT_EQ(count_of(warnings(), lack), 1) << warnings();
  // The message names the cause, not the class that met it.
  EXPECT_EQ(status().rfind("Optimization ended with an error: " + lack + "\nThere is not enough memory", 0), 0u)
      << status();
  EXPECT_EQ(warnings().find("List_interactions"), std::string::npos) << warnings();
  EXPECT_EQ(log.all().find("tolerance reached"), std::string::npos) << log.all();
  EXPECT_EQ(log.all().find("\nEnergy "), std::string::npos) << log.all();
  EXPECT_EQ(positions(model), start);
  EXPECT_EQ(model.kit().busy, 0);
  EXPECT_TRUE(window().toolButton_Run->isEnabled());

  window().warn->clear();
  window().info->clear();
  {
    km_test::Failing_allocation short_of_memory(1, 256 * 1024);
    trigger("&Energy");
    ASSERT_TRUE(short_of_memory.failed());
  }
  EXPECT_EQ(count_of(warnings(), lack), 1) << warnings();
  EXPECT_EQ(infos().find("Energy"), std::string::npos) << infos();
  // With memory again the energy is told.
  trigger("&Energy");
  EXPECT_NE(infos().find("Energy "), std::string::npos) << infos();
}

// While a minimisation holds the model every energy command is refused with a message, as edits
// are, and tells no energy; afterwards they work again.
TEST_F(Optimise_panel, energy_commands_are_refused_while_a_minimisation_holds_the_model) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  QV::Model& model = peptide_model();
  open_panel();
  auto seen = std::make_shared<std::string>();
  auto told = std::make_shared<std::string>();
  QV::Model* m = &model;
  at_first_stored_step(model, [this, seen, told, m] {
    for (const char* command : {"&Energy", "Intermolecular energy", "&Gradient"}) trigger(command);
    try {
      QV::pressure_text(*m);  // the Analyse menu's pressure
    } catch (...) {
      QV::report_failure_to_user("Pressure");
    }
    *seen = warnings();
    *told = infos();
    window().toolButton_Stop->click();
  });
  window().toolButton_Run->click();
  EXPECT_EQ(count_of(*seen, "A minimisation is running on the model: its energy can not be computed until it ends."), 4)
      << *seen;
  for (const char* result : {"Energy", "intermolecular", "gradient", "pressure"})
    EXPECT_EQ(told->find(result), std::string::npos) << result << "\n" << *told;
  trigger("&Energy");
  EXPECT_NE(infos().find("Energy "), std::string::npos) << infos();
}

// A HyperChem box whose sites are typed by name (CT) in a file that names its force field: read
// as the window opens it, its sites take that type's parameters, as when the force field is
// assigned by hand, and the energy command counts no atom as without a type.
TEST_F(Optimise_panel, sites_typed_by_name_in_a_hyperchem_file_take_their_parameters_and_count_as_typed) {
  const std::string copy = root() + "Work/I4096.hin";
  fs::create_directories(root() + "Work");
  fs::copy_file(std::string(KM_SOURCE_DIR) + "/data/Tests/I4096.hin", copy);
  QV::Model& model = QV::Project::instance().current_model();
  model.load_replacing(copy.c_str(), "auto detect");
  ASSERT_EQ(model.atom_count(), 4096);
  trigger("&Energy");
  const std::string told = infos();
  EXPECT_EQ(told.find("no force-field type"), std::string::npos) << told;
  // The same sites with the force field assigned after the read.
  std::unique_ptr<QV::Model> assigned(QV::prototype<QV::Model>().clone());
  assigned->kit().storable().open(copy.c_str(), "auto detect");
  QV::set_force_field(assigned->kit(), "AMBER94");
  ASSERT_NE(assigned->atom(0).kit().mot_type_index(), 0);
  EXPECT_EQ(model.atom(0).kit().mot_type_index(), assigned->atom(0).kit().mot_type_index());
  EXPECT_DOUBLE_EQ(model.kit().interactions().energy(), assigned->kit().interactions().energy());
}
