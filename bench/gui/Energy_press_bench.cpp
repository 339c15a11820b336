// Ctrl+E pressed again and again on 1tii (5 684 atoms from Debian's pymol-data), read from PDB
// so that no atom has a force-field type: every press warns about each atom. The cost of a
// press must not grow with what the message tabs already hold; the counters give the first
// and the last press and the slowest press over the first.
#include "ChemTools/Chemistry_start.h"
#include "Factory/Prototype_repository.h"
#include "Graphic_configuration.h"
#include "IO/User.h"
#include "Main_window.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Module_energy.h"
#include "Project/Project.h"
#include "Qt_interface.h"
#include "Storable/Storable.h"

#include <QAction>
#include <QApplication>
#include <benchmark/benchmark.h>

#include "../Bench_program_tree.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const structure = "/usr/share/pymol/data/demo/1tii.pdb";
constexpr int presses = 100;

void energy_presses(benchmark::State& state) {
  if (!fs::exists(structure)) {
    state.SkipWithError("pymol-data is not installed");
    return;
  }
  const std::string root = km_bench::enter_program_tree();
  char program[] = "kestrane";
  char* arguments[] = {program, nullptr};
  QV::Graphic_configuration configuration(1, arguments);
  QV::Main_window::instance().show();
  QV::start_chemistry();
  QV::Module_energy::instance().install();
  QV::Model& model = QV::Project::instance().current_model();
  model.kit().storable().open(structure, "auto detect");
  QAction* energy = QV::Qt_interface::find_action("&Energy");
  std::vector<double> seconds;
  for (auto _ : state) {
    seconds.clear();
    for (int i = 0; i < presses; ++i) {
      const auto start = std::chrono::steady_clock::now();
      energy->trigger();
      QApplication::processEvents();
      seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
  state.counters["atoms"] = model.atom_count();
  state.counters["first_s"] = seconds.front();
  state.counters["last_s"] = seconds.back();
  state.counters["slowest_over_first"] = *std::max_element(seconds.begin(), seconds.end()) / seconds.front();
  // The models and their windows go before the Qt application does.
  delete QV::Main_window::existing();
  QV::Prototype_repository::instance().restart();
  QV::User::forget_instance();
  fs::remove_all(root);
}

BENCHMARK(energy_presses)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
