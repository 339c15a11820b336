/*
 * Tests the monitors panel, a six-column table of the active model's simulator monitors that the
 * Analyse menu's Monitor action opens as one tab. The fixture installs the analyse, energy and
 * compute modules and shows the main window. It then routes the platform performance counter
 * through still_counter, so tests move time by hand and step past the panel's half-second refresh
 * limit. Refreshes follow Model_event::moved notices sent to the model kit. Two helper monitors
 * drive the rest: one throws from quantity to make a rebuild fail, and one records whatever number
 * it is handed.
 */
#include "Chemistry_shell.h"

#include "Atom_groups/Atom_group.h"
#include "ChemTools/Chemistry_start.h"
#include "ChemTools/Force_field.h"
#include "Controller/Module.h"
#include "Failure_report.h"
#include "IO/User.h"
#include "Measures/Monitor/Collect_scalar.h"
#include "Measures/Monitor/Monitor.h"
#include "Measures/Monitor/Monitor_registry.h"
#include "Model/Model.h"
#include "Model/Model_interaction_factory.h"
#include "Model/Model_kit.h"
#include "Model/Model_view.h"
#include "Model/New_model_console.h"
#include "Model/Replica.h"
#include "Module_analyse.h"
#include "Module_energy.h"
#include "Module_project.h"
#include "Panel_graph_plot.h"
#include "Panel_monitors.h"
#include "Program_entry.h"
#include "Project/Project.h"
#include "Qt_interface.h"
#include "Simulations/MD_simulator.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Storable.h"
#include "Atom/Atom_impl.h"
#include "Util/Text.h"
#include "support/Log_capture.h"
#include "timer/Platform_timer.h"
#include "support/Installed.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QGLWidget>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The only test that reads this file skips itself when the file is absent.
const char* const peptide = "/usr/share/pymol/data/demo/pept.pdb";

// The performance counter, held still or moved by hand.
std::int64_t counter_ticks = 0;
// Stands in for the performance counter once passed to set_counter_source: it always succeeds and
// reports counter_ticks, so the clock moves only when a test adds to that variable.
bool still_counter(std::int64_t& ticks) {
  ticks = counter_ticks;
  return true;
}
// Ten million ticks make one second on the fake counter, so adding ticks_per_second / 2 (5,000,000
// ticks) moves time by exactly half a second.
constexpr std::int64_t ticks_per_second = 10000000;

// A model window as the main window sees one: a widget that is a view of a model.
class Fake_model_window : public QWidget, public QV::Model_view {
 public:
  // Keeps a reference, not a copy, so the model must outlive the window; only model() and
  // is_visible() do real work for the main window here.
  explicit Fake_model_window(QV::Model& model) : model_(model) {}
  QV::Model_view* clone(QV::Model&, bool) const override { return nullptr; }
  bool is_visible() const override { return isVisible(); }
  QV::Model& model() override { return model_; }
  void fit_to_screen() override {}
  void set_z_viewpoint() override {}
  void set_level_of_details(int) override {}
  void set_focus() override {}
  void hook() override {}
  void renew_visuals() override {}

 private:
  QV::Model& model_;
};

// A monitor whose title can not be read.
class Untitled_monitor : public QV::Monitor {
 public:
  void execute() override {}
  QV::Monitor* create(QV::Atom_group&, const QV::Text&, QV::Text) const override { return new Untitled_monitor; }
  QV::Text class_name() const override { return "Untitled_monitor"; }
  // Throws a Text instead of returning, so any panel rebuild that reads this monitor's title fails
  // at its row.
  QV::Text quantity() const override { throw QV::Text("no title"); }
  QV::Text location() const override { return "Simulator"; }
  bool is_on() const override { return true; }
  void set_on(bool) override {}
  void show_graph() override {}
  void update_graph() override {}
  void reset() override {}
  int period() const override { return 1; }
  void set_period(int) override {}
};

// A scalar monitor that samples the number it is given.
class Listed_values : public QV::Collect_scalar {
 public:
  // Registered as a prototype under "Listed_values"; create builds the copies that a simulator's
  // add_monitor adds by that name.
  Listed_values(QV::Atom_group& group, const QV::Text& location) : Collect_scalar(group, location) {}
  QV::Monitor* create(QV::Atom_group& group, const QV::Text&, QV::Text location) const override {
    return new Listed_values(group, location);
  }
  QV::Text class_name() const override { return "Listed_values"; }
  QV::Text quantity() const override { return "Listed"; }
  // Each execute samples this value, so a test sets next and then calls execute once per sample it
  // wants recorded.
  double value() override { return next; }
  // Static inline, so one value is shared by every instance and stays as the last test left it.
  static inline double next = 0;
};

// The shell with the analyse, energy and compute menus installed and the shipped force fields.
class Monitors_panel : public km_test::Chemistry_shell {
 protected:
  // A module install that throws makes FAIL record the failure text and return from SetUp before
  // the window is shown.
  void SetUp() override {
    Chemistry_shell::SetUp();
    try {
      QV::Module_analyse::instance().install();
      QV::Module_energy::instance().install();
      QV::Module_project::instance().install();
    } catch (...) {
      FAIL() << QV::failure_in_hand().c_str();
    }
    // Panels fill themselves when they are shown, which needs the window on the screen.
    window().show();
  }
  // Puts the real counter back first, then deletes both panels so no panel of this test lives on
  // into the next one.
  void TearDown() override {
    platform::set_counter_source(nullptr);
    delete QV::Panel_monitors::existing();
    delete QV::Panel_graph_plot::existing();
    Chemistry_shell::TearDown();
  }
  // Throws instead of returning null, so a test that expects an open panel fails with a message
  // rather than crashing.
  static QV::Panel_monitors& panel() {
    QV::Panel_monitors* p = QV::Panel_monitors::existing();
    if (!p) throw std::runtime_error("no monitors panel");
    return *p;
  }
  // "(none)" marks a cell with no item at all, which sets it apart from an item whose text is
  // empty.
  static std::string cell(int row, int column) {
    QTableWidgetItem* item = panel().tableWidget->item(row, column);
    return item ? item->text().toStdString() : "(none)";
  }
  // Column 0 holds the on switch and column 1 the period box; qobject_cast gives null when the
  // cell holds some other widget or nothing.
  static QCheckBox* on_box(int row) { return qobject_cast<QCheckBox*>(panel().tableWidget->cellWidget(row, 0)); }
  static QSpinBox* period_box(int row) { return qobject_cast<QSpinBox*>(panel().tableWidget->cellWidget(row, 1)); }
  // Lets the event loop run for a while (the ready timer ticks every 200 ms).
  static void run_events(int ms) {
    // Busy-waits on wall time while letting queued events and timers run, up to 20 ms each pass.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // A scalar monitor of the given numbers, sampled at every step, last in the simulator.
  static QV::Monitor& add_listed_values(QV::Simulator& s, QV::Model& model) {
    // Registration gives add_monitor a prototype to copy. The copy is appended, so it is the
    // simulator's last monitor and the table's last row.
    QV::register_monitor(new Listed_values(model, "Prototype"));
    s.add_monitor("Listed_values");
    QV::Monitor& listed = s.monitor(s.monitor_count() - 1);
    // A period of 1 samples at every execute, which the value and average checks depend on.
    listed.set_period(1);
    return listed;
  }
  // Every scalar monitor with samples shows its latest sample and the average of its samples;
  // every other row shows nothing.
  static void expect_values_of(QV::Simulator& s) {
    // Rows map one to one onto monitors in simulator order, so row i describes monitor i.
    ASSERT_EQ(panel().tableWidget->rowCount(), s.monitor_count());
    int shown = 0;
    for (int i = 0; i < s.monitor_count(); ++i) {
      auto* scalar = dynamic_cast<QV::Collect_scalar*>(&s.monitor(i));
      // Non-scalar monitors and scalar ones with no samples must leave both Value and Average
      // blank.
      if (!scalar || scalar->sample_count() == 0) {
        EXPECT_EQ(cell(i, 3), "") << i;
        EXPECT_EQ(cell(i, 4), "") << i;
        continue;
      }
      const int n = scalar->sample_count();
      // sum(n - 1) is taken as the running total through the last sample, so with samples 1, 2 and
      // 6 the average is 9 / 3 = 3.
      const double latest = scalar->latest(), average = scalar->sum(n - 1) / n;
      // The tolerance is relative, with a floor of 1e-5 for small numbers, to allow for six-digit
      // rounding.
      EXPECT_NEAR(std::stod(cell(i, 3)), latest, 1e-5 * std::max(1.0, std::fabs(latest))) << i;
      EXPECT_NEAR(std::stod(cell(i, 4)), average, 1e-5 * std::max(1.0, std::fabs(average))) << i;
      // Twelve characters is the longest six-significant-digit form, such as "-1.23457e+12".
      EXPECT_LE(cell(i, 3).size(), 12u) << "six significant digits: " << cell(i, 3);
      ++shown;
    }
    // At least five monitors must show numbers, which proves the run reached the panel and not
    // only the blank rows.
    EXPECT_GE(shown, 5) << "the run sampled the scalar monitors";
  }
};

TEST_F(Monitors_panel, analyse_monitor_comes_after_the_analyses_between_separators_and_opens_one_panel) {
  QMenu* analyse = window().menu("&Analyse");
  const QList<QAction*> actions = analyse->actions();
  QAction* monitor = QV::Qt_interface::find_action("&Monitor");
  ASSERT_NE(monitor, nullptr);
  const int at = actions.indexOf(monitor);
  // at must be above 0 and below the last index, so both neighbours checked next exist.
  ASSERT_GT(at, 0);
  ASSERT_LT(at + 1, actions.size());
  EXPECT_TRUE(actions[at - 1]->isSeparator());
  EXPECT_TRUE(actions[at + 1]->isSeparator());
  for (const char* earlier : {"&Information", "Dipole moment", "&Gradient"})
    EXPECT_LT(actions.indexOf(QV::Qt_interface::find_action(earlier)), at) << earlier;
  QToolBar* bar = window().tool_bar("Analyse");
  EXPECT_TRUE(bar->actions().contains(monitor));
  EXPECT_FALSE(monitor->icon().isNull()) << "monitor.png from the icon folder";

  // The second trigger must bring back the same panel instead of making a second one.
  trigger("&Monitor");
  QV::Panel_monitors* first = QV::Panel_monitors::existing();
  ASSERT_NE(first, nullptr);
  trigger("&Monitor");
  EXPECT_EQ(QV::Panel_monitors::existing(), first);
  QTabWidget* middle = window().tabWidget_middle;
  int pages = 0;
  // The panel must fill exactly one tab of the middle area, titled "Monitor", and that tab must be
  // current.
  for (int i = 0; i < middle->count(); ++i)
    if (middle->widget(i) == first) {
      ++pages;
      EXPECT_EQ(plain(middle->tabText(i)), "Monitor");
    }
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(middle->currentWidget(), first);
  // Only the table is shown: the kind list and the button column are hidden.
  EXPECT_TRUE(first->listWidget->isHidden());
  EXPECT_TRUE(first->frame->isHidden());
  EXPECT_TRUE(first->toolButton_plot->isHidden() || !first->toolButton_plot->isVisibleTo(first));
}

TEST_F(Monitors_panel, the_compute_module_is_listed_after_the_analyse_and_energy_modules_and_before_edit) {
  // Gives -1 for a module not in the list, so a missing module makes the ordering checks fail.
  auto position = [](const QV::Module* module) {
    for (int i = 0; i < QV::Module::modules().size(); ++i)
      if (&QV::Module::modules().at(i) == module) return i;
    return -1;
  };
  auto named = [](const char* name) {
    for (int i = 0; i < QV::Module::modules().size(); ++i)
      if (QV::Module::modules().at(i).name() == QV::Text(name)) return &QV::Module::modules().at(i);
    return static_cast<QV::Module*>(nullptr);
  };
  // An earlier test of this process may have made the edit module already.
  const bool edit_made_before = named("Edit") != nullptr;
  QV::install_menu_modules();
  const QV::Module* project = &QV::Module_project::instance();
  EXPECT_EQ(project->name(), QV::Text("Compute"));
  EXPECT_GT(position(project), position(&QV::Module_analyse::instance()));
  EXPECT_GT(position(project), position(&QV::Module_energy::instance()));
  // The ordering against Edit is checked only when install_menu_modules itself made the edit
  // module.
  if (!edit_made_before) {
    EXPECT_LT(position(project), position(named("Edit")));
  }
}

TEST_F(Monitors_panel, without_a_model_the_table_stays_empty_and_no_model_is_made) {
  trigger("&Monitor");
  // Opening the panel with no model leaves the table empty and must not make a model as a side
  // effect.
  EXPECT_EQ(panel().tableWidget->rowCount(), 0);
  EXPECT_EQ(QV::Project::instance().model_count(), 0);
  const char* headers[] = {"", "each", "Monitor", "Value", "Average", "Location"};
  ASSERT_EQ(panel().tableWidget->columnCount(), 6);
  for (int c = 0; c < 6; ++c)
    EXPECT_EQ(plain(panel().tableWidget->horizontalHeaderItem(c)->text()), headers[c]) << c;
}

TEST_F(Monitors_panel, the_rows_are_the_simulators_monitors_and_the_values_follow_runs_at_most_every_half_second) {
  if (!fs::exists(peptide)) KM_SKIP_MISSING("pymol-data is not installed");
  // Starts the fake clock well away from zero (1000 seconds) before anything reads it.
  counter_ticks = 1000 * ticks_per_second;
  platform::set_counter_source(&still_counter);
  QV::Model& model = peptide_model();
  QV::ad_hoc = true;  // the PDB atoms carry no force-field types
  QV::MD_simulator& s = model.kit().current_simulator();
  trigger("&Monitor");
  ASSERT_EQ(panel().tableWidget->rowCount(), s.monitor_count());
  // A fresh molecular-dynamics simulator on this model holds eight monitors.
  ASSERT_EQ(s.monitor_count(), 8);
  for (int i = 0; i < s.monitor_count(); ++i) {
    EXPECT_EQ(cell(i, 2), s.monitor(i).quantity().c_str()) << i;
    ASSERT_NE(on_box(i), nullptr);
    EXPECT_EQ(on_box(i)->isChecked(), s.monitor(i).is_on()) << i;
    ASSERT_NE(period_box(i), nullptr);
    EXPECT_EQ(period_box(i)->value(), s.monitor(i).period()) << i;
    EXPECT_EQ(period_box(i)->minimum(), 1);
    EXPECT_EQ(period_box(i)->maximum(), 1000000);
  }

  // The periods set in the table reach the monitors.
  for (int i = 0; i < s.monitor_count(); ++i) period_box(i)->setValue(1);
  for (int i = 0; i < s.monitor_count(); ++i) EXPECT_EQ(s.monitor(i).period(), 1) << i;
  // The box minimum of 1 clamps 0 back to 1, so the monitor's period does not change.
  period_box(3)->setValue(0);
  EXPECT_EQ(s.monitor(3).period(), 1) << "the box refuses a period below 1";

  s.set_method("Velocity_verlet");
  s.set_steps(4);
  // Four Velocity_verlet steps; the test needs start to return 0.
  ASSERT_EQ(s.start(), 0);
  // The run sampled, but no half second has passed since the panel was made.
  model.kit().notify(QV::Model_event::moved);
  // The clock has not moved since the panel was made, so this notice refreshes nothing and every
  // Value cell stays blank.
  for (int i = 0; i < s.monitor_count(); ++i) EXPECT_EQ(cell(i, 3), "") << i;

  // Moving the clock by 5,000,000 ticks, half a second, lets the next notice refresh the values.
  counter_ticks += ticks_per_second / 2;
  model.kit().notify(QV::Model_event::moved);
  expect_values_of(s);
  // Row 6's value is kept to show that the next, blocked refresh leaves it alone.
  const std::string first_run_energy = cell(6, 3);

  // A second run: the panel refreshes only after a tick of its ready timer, held still here
  // (a run may let events through).
  QTimer* ready = panel().findChild<QTimer*>("ready_timer", Qt::FindDirectChildrenOnly);
  ASSERT_NE(ready, nullptr);
  EXPECT_EQ(ready->interval(), 200);
  // With the ready timer stopped, even five more seconds on the clock do not allow a refresh.
  ready->stop();
  ASSERT_EQ(s.start(), 0);
  counter_ticks += 5 * ticks_per_second;
  model.kit().notify(QV::Model_event::moved);
  EXPECT_EQ(cell(6, 3), first_run_energy) << "no timer tick since the last refresh";
  ready->start();
  // 300 ms is longer than the 200 ms interval, so at least one tick marks the panel ready again.
  run_events(300);
  model.kit().notify(QV::Model_event::moved);
  expect_values_of(s);
}

TEST_F(Monitors_panel, value_and_average_come_from_the_running_sums_in_six_significant_digits) {
  counter_ticks = 1000 * ticks_per_second;
  platform::set_counter_source(&still_counter);
  QV::Model& model = QV::Project::instance().current_model();
  QV::Simulator& s = model.kit().current_simulator();
  QV::Monitor& listed = add_listed_values(s, model);
  trigger("&Monitor");
  const int row = s.monitor_count() - 1;
  ASSERT_EQ(panel().tableWidget->rowCount(), s.monitor_count());
  EXPECT_EQ(cell(row, 2), "Listed");
  struct Case {
    std::vector<double> samples;
    const char* value;
    const char* average;
  };
  // Worked cases: {1e-7, 3e-7} shows 3e-07 and averages 4e-7 / 2 = 2e-07. In {123456789,
  // -123456789, 2} the large numbers cancel in the sum, leaving 2 / 3 = 0.666667.
  const Case cases[] = {{{1, 2, 6}, "6", "3"},
                        {{1.0 / 3}, "0.333333", "0.333333"},
                        {{1e-7, 3e-7}, "3e-07", "2e-07"},
                        {{123456789, -123456789, 2}, "2", "0.666667"},
                        {{-2.5e12}, "-2.5e+12", "-2.5e+12"}};
  for (const Case& c : cases) {
    // Clears the samples so each case starts from an empty running sum.
    listed.reset();
    for (double x : c.samples) {
      Listed_values::next = x;
      listed.execute();
    }
    // Both gates must be open for the notice to refresh: half a second on the clock, and
    // update_ready standing in for a ready timer tick.
    counter_ticks += ticks_per_second / 2;
    panel().update_ready();
    model.kit().notify(QV::Model_event::moved);
    EXPECT_EQ(cell(row, 3), c.value) << c.samples.size();
    EXPECT_EQ(cell(row, 4), c.average) << c.samples.size();
    // Row 0 is one of the simulator's own monitors, which these cases never sample.
    EXPECT_EQ(cell(0, 3), "") << "a monitor without samples shows nothing";
  }
}

TEST_F(Monitors_panel, hints_inside_the_busy_clock_leave_the_values_alone) {
  std::int64_t now = 0;
  platform::query_performance_counter(now);  // the clock's last step was on the real counter
  // The fake counter carries on from the real one, so the busy clock sees no jump backwards.
  counter_ticks = now;
  platform::set_counter_source(&still_counter);
  QV::Model& model = QV::Project::instance().current_model();
  QV::Simulator& s = model.kit().current_simulator();
  QV::Monitor& listed = add_listed_values(s, model);
  Listed_values::next = 4;
  listed.execute();
  trigger("&Monitor");
  const int row = s.monitor_count() - 1;
  bool ran = false;
  std::string inside;
  // Posted to the event queue, so it runs only if User::clock processes events, and when it runs
  // it is inside that clock call.
  QTimer::singleShot(0, [&] {
    ran = true;
    model.kit().notify(QV::Model_event::moved);
    inside = cell(row, 3);
  });
  // Each clock call moves time by a second; at most three tries are made for the posted lambda to
  // run.
  for (int i = 0; i < 3 && !ran; ++i) {
    counter_ticks += ticks_per_second;
    QV::User::instance().clock();
  }
  ASSERT_TRUE(ran) << "the busy clock let the events through";
  EXPECT_EQ(inside, "") << "no refresh from inside the busy clock";
  // Once outside the busy clock, the same notice refreshes and shows the single sample 4.
  model.kit().notify(QV::Model_event::moved);
  EXPECT_EQ(cell(row, 3), "4");
}

TEST_F(Monitors_panel, a_made_row_names_the_chosen_kind_and_makes_no_monitor) {
  QV::Model& model = QV::Project::instance().current_model();
  QV::Simulator& s = model.kit().current_simulator();
  trigger("&Monitor");
  const int rows = panel().tableWidget->rowCount();
  // With no kind selected in the list, make_monitor adds no row.
  panel().make_monitor();
  EXPECT_EQ(panel().tableWidget->rowCount(), rows) << "no kind chosen";
  QListWidget* kinds = panel().listWidget;
  ASSERT_EQ(kinds->count(), 2);
  EXPECT_EQ(plain(kinds->item(0)->text()), "Distance");
  EXPECT_EQ(plain(kinds->item(1)->text()), "RDF");
  kinds->setCurrentRow(1);
  // Choosing RDF adds a row to the table only; the simulator's monitor count stays the same.
  panel().make_monitor();
  ASSERT_EQ(panel().tableWidget->rowCount(), rows + 1);
  EXPECT_EQ(cell(rows, 2), "RDF");
  auto* location = qobject_cast<QComboBox*>(panel().tableWidget->cellWidget(rows, 5));
  ASSERT_NE(location, nullptr);
  ASSERT_EQ(location->count(), 3);
  EXPECT_EQ(plain(location->itemText(2)), "Simulator");
  // A row made here has a period step of 1000, unlike the rows of existing monitors.
  EXPECT_EQ(period_box(rows)->singleStep(), 1000);
  EXPECT_EQ(s.monitor_count(), rows);
  // Its widgets reach nothing, and the monitors' switches skip it.
  on_box(rows)->setChecked(true);
  period_box(rows)->setValue(7);
  on_box(0)->setChecked(false);
  EXPECT_FALSE(s.monitor(0).is_on());
  EXPECT_EQ(s.monitor_count(), rows);
}

TEST_F(Monitors_panel, switching_a_row_sets_every_monitor_from_its_row) {
  QV::Model& model = QV::Project::instance().current_model();
  QV::MD_simulator& s = model.kit().current_simulator();
  trigger("&Monitor");
  ASSERT_EQ(panel().tableWidget->rowCount(), s.monitor_count());
  // Changed behind the panel's back, so its row's switch still reads on.
  s.monitor(4).set_on(false);  // the row still says on: the next switch rewrites it
  // One switch rewrites every monitor from its own row, which turns monitor 4 back on as well.
  on_box(2)->setChecked(false);
  for (int i = 0; i < s.monitor_count(); ++i) EXPECT_EQ(s.monitor(i).is_on(), i != 2) << i;
  on_box(2)->setChecked(true);
  for (int i = 0; i < s.monitor_count(); ++i) EXPECT_TRUE(s.monitor(i).is_on()) << i;
}

TEST_F(Monitors_panel, activating_another_model_window_lists_that_models_monitors) {
  QV::New_model_console maker;
  // Makes two models; only the second gets a kinetic-energy monitor, giving it nine rows to the
  // first's eight.
  for (const char* name : {"one", "two"}) maker.do_new(name);
  QV::Project& project = QV::Project::instance();
  project.model(1).kit().current_simulator().add_monitor("Collect_kinetic_energy");
  QV::Main_window& w = window();
  std::vector<QMdiSubWindow*> subs;
  for (int i = 0; i < 2; ++i) {
    // Each fake window sits in its own MDI subwindow, and that subwindow's activation is what the
    // panel follows.
    w.add_window(new Fake_model_window(project.model(i)), i == 0 ? "one" : "two");
    subs.push_back(w.MDI_panel->subWindowList(QMdiArea::CreationOrder).back());
  }
  w.MDI_panel->setActiveSubWindow(subs[0]);
  trigger("&Monitor");
  EXPECT_EQ(panel().tableWidget->rowCount(), 8);
  // Activating the second model's window rebuilds the table with that model's nine monitors, with
  // no trigger needed.
  w.MDI_panel->setActiveSubWindow(subs[1]);
  QV::Simulator& second = project.model(1).kit().current_simulator();
  ASSERT_EQ(panel().tableWidget->rowCount(), 9);
  EXPECT_EQ(cell(8, 2), second.monitor(8).quantity().c_str());
  // The switches now reach the second model's monitors.
  on_box(8)->setChecked(false);
  EXPECT_FALSE(second.monitor(8).is_on());
  w.MDI_panel->setActiveSubWindow(subs[0]);
  EXPECT_EQ(panel().tableWidget->rowCount(), 8);
  // Closes the fake windows while both models still exist.
  w.close_all();
}

TEST_F(Monitors_panel, a_failing_rebuild_is_reported_once_and_a_hint_during_it_only_leaves_a_log_record) {
  QV::Model& model = QV::Project::instance().current_model();
  QV::register_monitor(new Untitled_monitor);
  model.kit().current_simulator().add_monitor("Untitled_monitor");
  std::vector<std::string> boxes;
  km_test::Log_capture log;
  // Every dialog is answered at once. A message box's text is recorded, and a notice is sent while
  // the failing rebuild is still under way.
  answer_dialogs([&](QDialog& box) {
    auto* message = qobject_cast<QMessageBox*>(&box);
    boxes.push_back(message ? plain(message->text()) : "(another dialog)");
    model.kit().notify(QV::Model_event::moved);  // arrives while the rebuild is running
    return 0;
  });
  trigger("&Monitor");
  ASSERT_EQ(boxes.size(), 1u) << "one report for the one failing rebuild";
  // One box names the failing rebuild, and the nested notice leaves only a log record.
  EXPECT_EQ(boxes[0], "in Panel_monitors::renew ()");
  EXPECT_NE(log.all().find("Panel_monitors::  reinter"), std::string::npos) << log.all();
  // Rows made before the throwing monitor, the simulator's eight default ones, stay in the table.
  EXPECT_EQ(panel().tableWidget->rowCount(), 8) << "the rows before the failing monitor stay";
  log.clear();
  model.kit().notify(QV::Model_event::moved);
  // A later notice logs nothing about re-entry, which shows the rebuild guard was cleared on the
  // failure path too.
  EXPECT_EQ(log.all().find("reinter"), std::string::npos) << "the guard is lifted after the failure";
  EXPECT_EQ(boxes.size(), 1u);
}

// The graphic run closes the panels before the repository lets go of the project: a panel left
// to the main window's end would end its subscription with a model already deleted.
TEST_F(Monitors_panel, closing_the_panels_ends_their_subscriptions_while_the_models_live) {
  QV::Model& model = QV::Project::instance().current_model();
  const int listeners = model.kit().listener_count();
  trigger("&Monitor");
  panel().show_plot();
  ASSERT_NE(QV::Panel_graph_plot::existing(), nullptr);
  // With both panels open the model kit has one more listener than before.
  EXPECT_EQ(model.kit().listener_count(), listeners + 1);
  // Closing must delete both panels and drop that listener while the model still exists.
  QV::close_panels();
  EXPECT_EQ(QV::Panel_monitors::existing(), nullptr);
  EXPECT_EQ(QV::Panel_graph_plot::existing(), nullptr);
  EXPECT_EQ(model.kit().listener_count(), listeners);
  EXPECT_EQ(window().tabWidget_middle->indexOf(window().tab_Log), 0) << "the fixed tabs stay";
  // A second call with nothing open must be harmless.
  QV::close_panels();  // nothing left to close
}

TEST_F(Monitors_panel, the_hidden_plot_button_opens_one_empty_plot_panel_in_the_left_area) {
  trigger("&Monitor");
  QToolButton* plot = panel().toolButton_plot;
  // The button is hidden in the panel but still works when clicked directly.
  EXPECT_FALSE(plot->isVisibleTo(&panel()));
  EXPECT_EQ(plain(plot->text()), "...");
  EXPECT_FALSE(plot->icon().isNull());
  plot->click();
  QV::Panel_graph_plot* first = QV::Panel_graph_plot::existing();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(window().tabWidget_left->currentWidget(), first);
  EXPECT_EQ(plain(window().tabWidget_left->tabText(window().tabWidget_left->indexOf(first))), "Plot");
  ASSERT_NE(first->plot(), nullptr);
  // The plot must put exactly one QGLWidget directly inside frame_plot.
  const QList<QGLWidget*> plots = first->frame_plot->findChildren<QGLWidget*>();
  ASSERT_EQ(plots.size(), 1);
  EXPECT_EQ(plots[0]->parentWidget(), first->frame_plot);
  EXPECT_EQ(first->doubleSpinBox->maximum(), 180);
  EXPECT_EQ(first->doubleSpinBox_2->singleStep(), 10);
  EXPECT_TRUE(first->verticalSlider->invertedAppearance());

  // A second request brings back the open plot panel instead of making another.
  panel().show_plot();
  EXPECT_EQ(QV::Panel_graph_plot::existing(), first);
  // Closing deletes it; the next request makes a fresh one.
  first->close();
  // close only schedules the deletion, so deferred deletes are run here before existing() is
  // checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(QV::Panel_graph_plot::existing(), nullptr);
  panel().show_plot();
  EXPECT_NE(QV::Panel_graph_plot::existing(), nullptr);
}

}  // namespace
