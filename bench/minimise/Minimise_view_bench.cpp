// What drawing costs a minimisation run from the optimise panel: a model minimised for a fixed
// number of iterations (every tolerance 0) twice from the same start: once by the engine alone, on
// a copy of the model that no window shows, and once by the panel's Run button on the model of a
// shown window, whose 3D views follow the run. The counters give both times and their ratio
// (panel over engine) and how often the views were renewed in the panel's last run. Run it under
// xvfb-run, where the views draw through Mesa. The models:
// - model:0, the peptide of Debian's pymol-data (AMBER94, Ad hoc filling what the PDB file leaves
//   open), 300 iterations;
// - model:1, 110 592 charged Lennard-Jones sites: the shipped box data/Tests/I4096.hin tiled
//   3 x 3 x 3 (written at run time into the benchmark's tree), 2 iterations, one round. Then a run from
//   the panel is stopped at its first shown step: stop_s is the time from the Stop click until the
//   run has ended.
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
#include "Project/Project.h"
#include "Qt_interface.h"
#include "Storable/Storable.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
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
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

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

// Runs f at each "atoms moved" announcement.
class Moves_then : public QV::Command_1<QV::Model_event::Hint> {
 public:
  explicit Moves_then(std::function<void()> f) : f_(std::move(f)) {}
  void execute(QV::Model_event::Hint hint) override {
    if (hint == QV::Model_event::moved) f_();
  }

 private:
  std::function<void()> f_;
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

void set_up(QV::Gradient_minimizer& m) {
  m.stop_logic = 0;
  m.line_search = 0;  // Brent, as Ad hoc makes the panel choose
  m.set_bracketing_factor(1.618034);
  m.set_gradient_tolerance(0);
  m.scale = 1;
  m.set_step_tolerance(0);
  m.set_function_tolerance(0);
}

void minimise_from_panel(benchmark::State& state) {
  const bool sites = state.range(0) == 1;
  const int iterations = sites ? 2 : 300;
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

  // Each side's best of a few runs from the same start, the two sides taking turns, so that
  // the load of a shared machine weighs on both alike.
  double engine = 1e300, shown = 1e300;
  for (auto _ : state) {
    for (int round = 0; round < (sites ? 1 : rounds); ++round) {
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
      QV::Main_window::instance().toolButton_Run->click();
      shown = std::min(shown, seconds_since(start));
    }
  }
  // Stop during a run: from the click until the run has ended.
  if (sites) {
    place(model, start_positions);
    panel.spinBox_Iterations->setValue(100);
    double stop_s = -1;
    std::chrono::steady_clock::time_point stopped;
    bool clicked = false;
    QV::Model* m = &model;
    model.kit().attach(new Moves_then([&] {
                         if (clicked || !QV::Main_window::instance().calculation_running()) return;
                         clicked = true;
                         QTimer::singleShot(0, [&] {
                           stopped = std::chrono::steady_clock::now();
                           QV::Main_window::instance().toolButton_Stop->click();
                         });
                       }),
                       true);
    QV::Main_window::instance().toolButton_Run->click();
    if (clicked) stop_s = seconds_since(stopped);
    state.counters["stop_s"] = stop_s;
    (void)m;
  }
  state.counters["atoms"] = model.atom_count();
  state.counters["iterations"] = iterations;
  state.counters["engine_views"] = alone->kit().views().size();
  state.counters["engine_s"] = engine;
  state.counters["panel_s"] = shown;
  state.counters["panel_over_engine"] = shown / engine;
  state.counters["views_renewed"] = moves;
  delete QV::Main_window::existing();
  alone.reset();
  QV::Prototype_repository::instance().restart();
  QV::User::forget_instance();
  fs::remove_all(root);
}

BENCHMARK(minimise_from_panel)->Arg(0)->Arg(1)->ArgName("model")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
