// What the window costs a minimisation run from the optimise panel: a model minimised for a fixed
// number of iterations (every tolerance 0, the panel's line search on both sides) from the same
// start, by the engine alone, on a copy of the model that no window shows, and by the panel's Run
// button on the model of a shown window, whose 3D views follow the run; the two take turns. The
// counters give both times per iteration (the best round of each) and their ratio (panel over
// engine), how often the views were renewed in the panel's last run, and events_gap_s, the
// longest wait of a 10 ms timer during the panel's runs (how late a menu can open). Run it under
// xvfb-run, where the views draw through Mesa. The models:
// - model:0, the peptide of Debian's pymol-data (AMBER94, Ad hoc filling what the PDB file leaves
//   open), 300 iterations, three rounds;
// - model:1, 110 592 charged Lennard-Jones sites: the shipped box data/Tests/I4096.hin tiled
//   3 x 3 x 3 (written at run time into the benchmark's tree), 3 iterations, two rounds. Then runs
//   from the panel are stopped by a click a set time after Run, which lands wherever the run is
//   (inside an evaluation, mostly): stop_s is the longest time from the click until the run has
//   ended and the window is idle (stop_mean_s their mean), click_wait_s the longest time the
//   click waited for the window's events to run.
//
// stop_after_open is the same box as a person meets it: read by File > Open into a fresh window,
// Ctrl+P (the panel laid out a second before the first click), Run, and Stop clicked a set time
// after Run, in four runs from the same start. The first click comes 0.3 s after Run, while the
// run is still setting up (the records, the grid and the pair list of its first energy, and its
// first forces); the others 8, 11 and 14 s after Run, as in a person's try. enable_s is how long
// after Run Stop became clickable (longest of the runs), setup_stop_s the time from the first
// click until the window was idle, and setup_steps the steps that run took (0: it ended before
// its first step); stop_s and stop_mean_s are the longest and mean time from a later click until
// the window was idle, and events_gap_s the longest wait of a 10 ms timer from Run until idle, in
// any of the runs.
#include "Atom/Atom.h"
#include "ChemTools/Chemistry_start.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Factory/Prototype_repository.h"
#include "Graphic_configuration.h"
#include "IO/User.h"
#include "Main_window.h"
#include "Minimizer.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Model/Model_kit.h"
#include "Model_adapter.h"
#include "Module_energy.h"
#include "Module_min.h"
#include "Panel_optimize.h"
#include "Modal_dialogs.h"
#include "Project/Project.h"
#include "Qt_file_commands.h"
#include "Qt_interface.h"
#include "Storable/Storable.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include "../Bench_program_tree.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The longest wait between two timeouts of a 10 ms timer between start and stop: how long the
// window's events waited while the panel ran.
struct Event_gaps {
  double longest = 0;
  std::chrono::steady_clock::time_point last;
  QTimer ticker;
  Event_gaps() {
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [this] {
      const auto now = std::chrono::steady_clock::now();
      longest = std::max(longest, std::chrono::duration<double>(now - last).count());
      last = now;
    });
  }
  void start(std::chrono::steady_clock::time_point from) {
    last = from;
    ticker.start();
  }
  void stop() { ticker.stop(); }
};

namespace fs = std::filesystem;

const char* const structure = "/usr/share/pymol/data/demo/pept.pdb";
constexpr int rounds = 3;

// The shipped box of 4096 sites tiled n x n x n into one HyperChem file in the folder: its
// molecules (one site each) repeated, shifted by the box's edge (16 sites 3.6 A apart).
std::string tiled_sites(const std::string& folder, int n) {
  const std::string path = folder + "/I4096x" + std::to_string(n * n * n) + ".hin";
  std::ifstream in(std::string(KM_SOURCE_DIR) + "/data/Tests/I4096.hin");
  std::vector<std::string> atoms;
  std::string head, line;
  while (std::getline(in, line)) {
    if (line.rfind("atom ", 0) == 0) atoms.push_back(line);
    else if (line.rfind("forcefield", 0) == 0) head = line;
  }
  std::ofstream out(path);
  out << head << "\nsys 0\n";
  const double edge = 16 * 3.6;
  int molecule = 0;
  char text[160];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k)
        for (const std::string& atom : atoms) {
          char name[8], element[8], type[8], flags[8];
          int number = 0, bonds = 0;
          double q = 0, x = 0, y = 0, z = 0;
          std::sscanf(atom.c_str(), "atom %d %7s %7s %7s %7s %lf %lf %lf %lf %d", &number, name, element, type, flags,
                      &q, &x, &y, &z, &bonds);
          ++molecule;
          std::snprintf(text, sizeof text, "mol %d\natom 1 %s %s %s %s %.6f %.6f %.6f %.6f 0\nendmol %d\n", molecule,
                        name, element, type, flags, q, x + i * edge, y + j * edge, z + k * edge, molecule);
          out << text;
        }
  return path;
}

// Counts the model's "atoms moved" announcements: each renews the views once.
class Moves : public QV::Command_1<QV::Model_event::Hint> {
 public:
  explicit Moves(int& count) : count_(count) {}
  void execute(QV::Model_event::Hint hint) override {
    if (hint == QV::Model_event::moved) ++count_;
  }

 private:
  int& count_;
};

std::vector<double> positions(const QV::Model& model) {
  std::vector<double> p;
  for (int i = 0; i < model.atom_count(); ++i)
    for (double v : {model.atom(i).x(), model.atom(i).y(), model.atom(i).z()}) p.push_back(v);
  return p;
}

void place(QV::Model& model, const std::vector<double>& p) {
  for (int i = 0; i < model.atom_count(); ++i) model.atom(i).set_position(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// As the panel sets the minimiser up with the tolerances at 0.
void set_up(QV::Gradient_minimizer& m) {
  m.stop_logic = 0;
  m.line_search = QV::ad_hoc ? 0 : 1;  // the panel's Cubic, or Brent under Ad hoc
  m.set_bracketing_factor(1.618034);
  m.set_gradient_tolerance(0);
  m.scale = 1;
  m.set_step_tolerance(0);
  m.set_function_tolerance(0);
}

void minimise_from_panel(benchmark::State& state) {
  const bool sites = state.range(0) == 1;
  const int iterations = sites ? 3 : 300;
  if (!sites && !fs::exists(structure)) {
    state.SkipWithError("pymol-data is not installed");
    return;
  }
  const std::string root = km_bench::enter_program_tree();
  const std::string file = sites ? tiled_sites(root, 3) : structure;
  char program[] = "kestrane";
  char* arguments[] = {program, nullptr};
  QV::Graphic_configuration configuration(1, arguments);
  QV::Main_window::instance().resize(1200, 900);
  QV::Main_window::instance().show();
  QV::start_chemistry();
  QV::Module_energy::instance().install();
  QV::Module_min::instance().install();
  if (!sites) QV::Qt_interface::find_action("&Ad hoc")->trigger();
  QV::Model& model = QV::Project::instance().current_model();
  model.kit().storable().open(file.c_str(), "auto detect");
  QV::set_force_field(model.kit(), "AMBER94");
  // The same structure in a model of its own, outside the project and its windows.
  std::unique_ptr<QV::Model> alone(QV::prototype<QV::Model>().clone());
  alone->kit().storable().open(file.c_str(), "auto detect");
  QV::set_force_field(alone->kit(), "AMBER94");
  QApplication::processEvents();

  QV::Qt_interface::find_action("&Optimize")->trigger();
  QV::Panel_optimize& panel = *QV::Panel_optimize::existing();
  panel.comboBox_Stop_logic->setCurrentText("And");
  panel.doubleSpinBox_Gradient->setValue(0);
  panel.spinBox_Iterations->setValue(iterations);
  QApplication::processEvents();
  int moves = 0;
  model.kit().attach(new Moves(moves), true);

  // The windows are exposed and drawn once before anything is timed.
  const auto settle = std::chrono::steady_clock::now();
  while (seconds_since(settle) < 1) QApplication::processEvents(QEventLoop::AllEvents, 50);
  const std::vector<double> start_positions = positions(model);

  Event_gaps gaps;

  // Each side's best of a few runs from the same start, the two sides taking turns, so that
  // the load of a shared machine weighs on both alike.
  double engine = 1e300, shown = 1e300;
  for (auto _ : state) {
    for (int round = 0; round < (sites ? 2 : rounds); ++round) {
      place(*alone, start_positions);
      place(model, start_positions);
      {
        QV::Model_adapter adapter(*alone);
        QV::Gradient_minimizer m(adapter, adapter, 1.0, 1.0, 1.0, 2.0, 100, 1, 0.0001, 0.0002, 0.0001);
        set_up(m);
        const auto start = std::chrono::steady_clock::now();
        m.conjugate_gradient(QV::Minimizer::hybrid_LS_CD, iterations);
        engine = std::min(engine, seconds_since(start));
      }
      moves = 0;
      const auto start = std::chrono::steady_clock::now();
      gaps.start(start);
      QV::Main_window::instance().toolButton_Run->click();
      gaps.stop();
      shown = std::min(shown, seconds_since(start));
    }
  }
  // Stop clicked a set time after Run, from a timer that fires when the window's events run:
  // from the click until the run has ended, and how long the click waited.
  if (sites) {
    panel.spinBox_Iterations->setValue(100);
    double stop_longest = 0, stop_sum = 0, wait_longest = 0;
    const int delays_ms[] = {1300, 2100, 2900, 3700};
    for (int delay : delays_ms) {
      place(model, start_positions);
      std::chrono::steady_clock::time_point clicked;
      bool was_clicked = false;
      const auto start = std::chrono::steady_clock::now();
      QTimer::singleShot(delay, [&] {
        if (!QV::Main_window::instance().calculation_running()) return;
        clicked = std::chrono::steady_clock::now();
        was_clicked = true;
        QV::Main_window::instance().toolButton_Stop->click();
      });
      QV::Main_window::instance().toolButton_Run->click();
      if (!was_clicked) {
        state.SkipWithError("the run ended before the Stop click");
        break;
      }
      const double stop_s = seconds_since(clicked);
      stop_longest = std::max(stop_longest, stop_s);
      stop_sum += stop_s;
      wait_longest = std::max(wait_longest, std::chrono::duration<double>(clicked - start).count() - delay * 1e-3);
      // The timer of a run that ended first must not click into the next one.
      QApplication::processEvents();
    }
    state.counters["stop_s"] = stop_longest;
    state.counters["stop_mean_s"] = stop_sum / std::size(delays_ms);
    state.counters["click_wait_s"] = wait_longest;
  }
  state.counters["atoms"] = model.atom_count();
  state.counters["iterations"] = iterations;
  state.counters["engine_views"] = alone->kit().views().size();
  state.counters["engine_s_per_iteration"] = engine / iterations;
  state.counters["panel_s_per_iteration"] = shown / iterations;
  state.counters["panel_over_engine"] = shown / engine;
  state.counters["events_gap_s"] = gaps.longest;
  state.counters["views_renewed"] = moves;
  delete QV::Main_window::existing();
  alone.reset();
  QV::Prototype_repository::instance().restart();
  QV::User::forget_instance();
  fs::remove_all(root);
}

BENCHMARK(minimise_from_panel)->Arg(0)->Arg(1)->ArgName("model")->Iterations(1)->Unit(benchmark::kSecond);

// Calls f when the watched widget becomes enabled.
class On_enabled : public QObject {
 public:
  On_enabled(QWidget& widget, std::function<void()> f) : f_(std::move(f)) { widget.installEventFilter(this); }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange && static_cast<QWidget*>(watched)->isEnabled()) f_();
    return false;
  }
  std::function<void()> f_;
};

// The number after the label in the status line (" Iter = 12 ..." gives 12 for "Iter = ").
double status_number(const QString& status, const QString& label) {
  const int at = status.indexOf(label);
  return at < 0 ? -1 : status.mid(at + label.size()).split(' ', Qt::SkipEmptyParts).value(0).toDouble();
}

void stop_after_open(benchmark::State& state) {
  const std::string root = km_bench::enter_program_tree();
  const std::string file = tiled_sites(root, 3);
  char program[] = "kestrane";
  char* arguments[] = {program, nullptr};
  QV::Graphic_configuration configuration(1, arguments);
  QV::Main_window& window = QV::Main_window::instance();
  window.resize(1200, 900);
  window.show();
  QV::start_chemistry();
  QV::Module_energy::instance().install();
  QV::Module_min::instance().install();
  QApplication::processEvents();
  // File > Open, the dialog answered with the file.
  QV::set_modal_runner([&](QDialog& dialog) {
    if (auto* files = qobject_cast<QFileDialog*>(&dialog)) files->selectFile(QString::fromStdString(file));
    return int(QDialog::Accepted);
  });
  QV::Qt_open().execute();
  QV::set_modal_runner(nullptr);
  QV::Model& model = QV::Project::instance().current_model();
  const auto settle = std::chrono::steady_clock::now();
  while (seconds_since(settle) < 2) QApplication::processEvents(QEventLoop::AllEvents, 50);
  const std::vector<double> start_positions = positions(model);

  // Ctrl+P; the panel is laid out and the view drawn at its new width before the Run click, as
  // before a person's.
  QV::Qt_interface::find_action("&Optimize")->trigger();
  const auto shown = std::chrono::steady_clock::now();
  while (seconds_since(shown) < 1) QApplication::processEvents(QEventLoop::AllEvents, 50);

  double enable_longest = 0, setup_stop = 0, stop_longest = 0, stop_sum = 0;
  int setup_steps = -1, later = 0;
  Event_gaps gaps;
  std::chrono::steady_clock::time_point run_start;
  double enabled_after = -1;
  On_enabled enabled(*window.toolButton_Stop, [&] {
    if (enabled_after < 0) enabled_after = seconds_since(run_start);
  });
  for (auto _ : state) {
    for (const int delay_ms : {300, 8000, 11000, 14000}) {
      place(model, start_positions);
      QApplication::processEvents();
      // A click while Stop is not clickable yet is lost: the person clicks again as soon as it is,
      // and the time counts from the first click.
      std::chrono::steady_clock::time_point clicked;
      bool was_clicked = false, waiting = false;
      QTimer::singleShot(delay_ms, [&] {
        clicked = std::chrono::steady_clock::now();
        if (!window.toolButton_Stop->isEnabled()) {
          waiting = true;  // fired inside the Run click: the run is on
          return;
        }
        was_clicked = true;
        window.toolButton_Stop->click();
      });
      On_enabled again(*window.toolButton_Stop, [&] {
        if (!waiting) return;
        waiting = false;
        was_clicked = true;
        QMetaObject::invokeMethod(window.toolButton_Stop, "click", Qt::QueuedConnection);
      });
      enabled_after = -1;
      run_start = std::chrono::steady_clock::now();
      gaps.start(run_start);
      window.toolButton_Run->click();
      gaps.stop();
      if (!was_clicked) {
        state.SkipWithError("the run ended before the Stop click, or Stop was not clickable then");
        break;
      }
      const double stop_s = seconds_since(clicked);
      enable_longest = std::max(enable_longest, enabled_after);
      if (delay_ms < 1000) {
        setup_stop = stop_s;
        setup_steps = int(status_number(window.status_label->text(), " Iter = "));
      } else {
        stop_longest = std::max(stop_longest, stop_s);
        stop_sum += stop_s;
        ++later;
      }
      QApplication::processEvents();
    }
  }
  state.counters["atoms"] = model.atom_count();
  state.counters["enable_s"] = enable_longest;
  state.counters["setup_stop_s"] = setup_stop;
  state.counters["setup_steps"] = setup_steps;
  state.counters["stop_s"] = stop_longest;
  state.counters["stop_mean_s"] = later ? stop_sum / later : 0;
  state.counters["events_gap_s"] = gaps.longest;
  delete QV::Panel_optimize::existing();
  delete QV::Main_window::existing();
  QV::Prototype_repository::instance().restart();
  QV::User::forget_instance();
  fs::remove_all(root);
}
BENCHMARK(stop_after_open)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
