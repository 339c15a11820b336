#include "Atom/Atom.h"
#include "Atom/Atom_impl.h"
#include "Atom/Element.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Atom_groups/Atom_grid.h"
#include "Atom_groups/Bond_detector.h"
#include "Factory/Default_prototypes.h"
#include "Atom_groups/Molecular_detector.h"
#include "Factory/Prototype_repository.h"
#include "Fresh_open.h"
#include "Heap_counter.h"
#include "IO/User.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include "Water_box.h"

#include "Silent_user.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <memory>
#include <random>
#include <vector>

namespace {

using km_bench::Water_box;
using km_bench::water;

void atom_grid(benchmark::State& state) {
  Water_box& box = water(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    QV::Atom_grid grid(box.group(), QV::Bond_detector::cell_edge);
    benchmark::DoNotOptimize(grid.filed_count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The whole search: the grid, then every atom against the atoms of its window.
void find_bonds(benchmark::State& state) {
  Water_box& box = water(static_cast<int>(state.range(0)));
  std::size_t bonds = 0;
  for (auto _ : state) {
    const QV::Bond_detector::Findings found = QV::Bond_detector::find_bonds(box.group());
    if (!found.too_close.empty()) {
      state.SkipWithError("two atoms of the water box are too close");
      return;
    }
    bonds = found.bonds.size();
    benchmark::DoNotOptimize(bonds);
  }
  state.counters["bonds"] = static_cast<double>(bonds);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The water box torn apart: every molecule moved by a random whole multiple of 100 A along
// each axis, up to 1000 A from where it was, so that the atoms span about 2000 A a side (a grid
// over the whole box would need some 4e11 cells) while each keeps its neighbours. The time and
// the heap peak per atom are to be set beside those of find_bonds on the box as it is.
void find_bonds_sparse(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Water_box& box = water(n);
  QV::Atom_group& atoms = box.group();
  std::vector<double> kept(3 * static_cast<std::size_t>(atoms.atom_count()));
  for (int a = 0; a < atoms.atom_count(); ++a) {
    kept[3 * a] = atoms.atom(a).x();
    kept[3 * a + 1] = atoms.atom(a).y();
    kept[3 * a + 2] = atoms.atom(a).z();
  }
  std::mt19937 random(11);
  std::uniform_int_distribution<int> hop(-10, 10);
  for (int a = 0; a + 2 < atoms.atom_count(); a += 3) {  // the box lists each water's three atoms together
    const double d[3] = {100.0 * hop(random), 100.0 * hop(random), 100.0 * hop(random)};
    for (int m = a; m < a + 3; ++m)
      atoms.atom(m).set_position(atoms.atom(m).x() + d[0], atoms.atom(m).y() + d[1], atoms.atom(m).z() + d[2]);
  }
  std::size_t bonds = 0;
  double peak = 0;
  for (auto _ : state) {
    const std::size_t base = km_bench::heap_in_use();
    km_bench::restart_heap_peak();
    const QV::Bond_detector::Findings found = QV::Bond_detector::find_bonds(atoms);
    peak = static_cast<double>(km_bench::heap_peak() - base);
    bonds = found.bonds.size();
    benchmark::DoNotOptimize(bonds);
  }
  for (int a = 0; a < atoms.atom_count(); ++a)
    atoms.atom(a).set_position(kept[3 * a], kept[3 * a + 1], kept[3 * a + 2]);
  state.counters["bonds"] = static_cast<double>(bonds);
  state.counters["peak_B_per_atom"] = peak / n;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Two carbons at opposite corners of a PDB file's coordinate range: the cost of the search is
// that of two atoms.
void find_bonds_two_far_atoms(benchmark::State& state) {
  const double far = static_cast<double>(state.range(0));
  if (QV::Prototype_repository::instance().find(typeid(QV::Atom*)).is_empty()) QV::register_default_prototypes();
  std::unique_ptr<QV::Atom> a(QV::prototype<QV::Atom>().clone()), b(QV::prototype<QV::Atom>().clone());
  a->set_element(QV::Element("C"));
  b->set_element(QV::Element("C"));
  a->set_position(-far, -far, -far);
  b->set_position(far, far, far);
  QV::Arbitrary_atom_group pair;
  pair.add(*a);
  pair.add(*b);
  double peak = 0;
  for (auto _ : state) {
    const std::size_t base = km_bench::heap_in_use();
    km_bench::restart_heap_peak();
    const QV::Bond_detector::Findings found = QV::Bond_detector::find_bonds(pair);
    peak = static_cast<double>(km_bench::heap_peak() - base);
    benchmark::DoNotOptimize(found.bonds.size());
  }
  state.counters["peak_B"] = peak;
}

// What a user waits for after reading a file without bonds: bonds made in the model from the
// distances, then the molecules found from the bonds.
void detect_bonds_and_molecules(benchmark::State& state) {
  Water_box& box = water(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<QV::Model> model = box.new_model();
    state.ResumeTiming();
    QV::Bond_detector::detect_bonds(*model);
    QV::Molecular_detector::detect(*model);
    state.PauseTiming();
    state.counters["bonds"] = model->bond_count();
    state.counters["molecules"] = model->molecule_count();
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A native file of the water box as the program saves it after opening a file without bonds:
// no bonds, every atom a molecule of its own. It lives in a temporary program tree whose Report
// folder takes the load's timing record; the tree goes when the program ends.
class Bondless_file {
 public:
  explicit Bondless_file(int atoms) {
    char folder[] = "/tmp/km_bench_XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    root_ = std::string(folder) + "/";
    for (const char* sub : {"bin", "Report", "Work"}) std::filesystem::create_directories(root_ + sub);
    QV::Program_folders::base() = root_.c_str();
    if (QV::Prototype_repository::instance().find(typeid(QV::User*)).is_empty())
      QV::Prototype_repository::instance().add(QV::Any(static_cast<QV::User*>(new km_bench::Silent_user)));
    std::unique_ptr<QV::Model> model = water(atoms).new_model();
    model->detect_molecules();
    path_ = root_ + "Work/water.qvl";
    if (!model->save(path_.c_str(), "auto detect")) path_.clear();
  }
  ~Bondless_file() {
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }
  const std::string& path() const { return path_; }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
  std::string path_;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What a user waits for after opening a native file saved without bonds: the open (one molecule
// per atom), then bonds made from the distances and the molecules found from the bonds.
// The open and the detection are timed in a fresh process (km_open_fresh), as a user's first
// open is: open_s, detect_s (with their processor times, *_cpu_s), and the process's resident
// memory per atom after each step and at its peak, less what it held before the open
// (rss_*_B_per_atom). The file is in the page cache.
// Then the same steps run again in this process, whose heap has already held the model once
// (warm_*), with the heap the model holds after the open and the peak of each step, all per
// atom and counted by the allocator from an empty model (heap_*). The time column covers both.
void open_then_detect_bonds_and_molecules(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  static std::map<int, std::unique_ptr<Bondless_file>> files;
  std::unique_ptr<Bondless_file>& file = files[n];
  if (!file) file.reset(new Bondless_file(n));
  if (file->path().empty()) {
    state.SkipWithError("the bond-less file could not be written");
    return;
  }
  km_bench::Fresh_open fresh;
  double open_s = 0, detect_s = 0, held = 0, open_peak = 0, detect_peak = 0;
  for (auto _ : state) {
    if (!km_bench::open_in_fresh_process(file->root(), file->path(), fresh) || fresh.atoms != n) {
      state.SkipWithError("the open in a fresh process failed or did not read every atom");
      return;
    }
    std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
    const std::size_t base = km_bench::heap_in_use();
    km_bench::restart_heap_peak();
    auto start = std::chrono::steady_clock::now();
    model->load_replacing(file->path().c_str(), "auto detect");
    open_s = seconds_since(start);
    open_peak = static_cast<double>(km_bench::heap_peak() - base);
    held = static_cast<double>(km_bench::heap_in_use() - base);
    km_bench::restart_heap_peak();
    start = std::chrono::steady_clock::now();
    QV::Bond_detector::detect_bonds(*model);
    QV::Molecular_detector::detect(*model);
    detect_s = seconds_since(start);
    detect_peak = static_cast<double>(km_bench::heap_peak() - base);
    if (model->atom_count() != n || model->bond_count() != fresh.bonds || model->molecule_count() != fresh.molecules) {
      state.SkipWithError("the two opens disagree");
      return;
    }
    state.counters["bonds"] = model->bond_count();
    state.counters["molecules"] = model->molecule_count();
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
  state.counters["open_s"] = fresh.open_s;
  state.counters["detect_s"] = fresh.detect_s;
  state.counters["open_cpu_s"] = fresh.open_cpu_s;
  state.counters["detect_cpu_s"] = fresh.detect_cpu_s;
  state.counters["rss_open_B_per_atom"] = (fresh.open_rss - fresh.base_rss) / n;
  state.counters["rss_detect_B_per_atom"] = (fresh.detect_rss - fresh.base_rss) / n;
  state.counters["rss_peak_B_per_atom"] = (fresh.peak_rss - fresh.base_rss) / n;
  state.counters["warm_open_s"] = open_s;
  state.counters["warm_detect_s"] = detect_s;
  state.counters["heap_held_B_per_atom"] = held / n;
  state.counters["heap_open_peak_B_per_atom"] = open_peak / n;
  state.counters["heap_detect_peak_B_per_atom"] = detect_peak / n;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(open_then_detect_bonds_and_molecules)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(open_then_detect_bonds_and_molecules)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(detect_bonds_and_molecules)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(detect_bonds_and_molecules)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(atom_grid)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(find_bonds)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(find_bonds_sparse)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(find_bonds_two_far_atoms)->Arg(800)->Arg(9999)->Unit(benchmark::kMicrosecond);
