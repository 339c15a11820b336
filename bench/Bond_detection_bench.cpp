#include "Atom/Atom.h"
#include "Atom/Atom_impl.h"
#include "Atom/Element.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Atom_groups/Atom_grid.h"
#include "Atom_groups/Bond_detector.h"
#include "Factory/Default_prototypes.h"
#include "Atom_groups/Molecular_detector.h"
#include "Factory/Prototype_repository.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"

#include "Water_box.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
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
    if (found.too_close) {
      state.SkipWithError("two atoms of the water box are too close");
      return;
    }
    bonds = found.bonds.size();
    benchmark::DoNotOptimize(bonds);
  }
  state.counters["bonds"] = static_cast<double>(bonds);
  state.SetItemsProcessed(state.iterations() * state.range(0));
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

}  // namespace

BENCHMARK(detect_bonds_and_molecules)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(detect_bonds_and_molecules)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(atom_grid)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(find_bonds)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
