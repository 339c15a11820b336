// Reading a 50 000-atom PDB file as a user opens one: the file read through the model's storage
// part, then bonds and molecules detected. The file is a box of liquid water written by the
// program's own PDB writer to $TMPDIR/km-bench/water-50000.pdb (TMPDIR
// defaults to /tmp), where it stays, so that
// bench/pdb_read_peers.py can time Open Babel and gemmi on the very same file.
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Pdb_attributes.h"
#include "Atom_groups/Bond_detector.h"
#include "Atom_groups/Molecular_detector.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Pdb_file.h"
#include "Util/Program_folders.h"
#include "Water_box.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The reader alone, through a standard builder.
void read_pdb(benchmark::State& state) {
  const int atoms = static_cast<int>(state.range(0));
  const std::string path = km_bench::water_file(atoms);
  for (auto _ : state) {
    std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
    QV::Pdb_file file(*model);
    file.set_builder(new QV::Default_builder);
    file.read(path.c_str());
    if (model->atom_count() != atoms) state.SkipWithError("the file did not read back whole");
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The reader alone on a real protein: Debian's 1tii.pdb (pymol-data), or the PDB file named by
// KM_BENCH_PDB; skipped when there is none.
void read_real_pdb(benchmark::State& state) {
  const char* named = std::getenv("KM_BENCH_PDB");
  const std::string path = named ? named : "/usr/share/pymol/data/demo/1tii.pdb";
  if (!std::filesystem::exists(path)) {
    state.SkipWithError((path + " is missing").c_str());
    return;
  }
  int atoms = 0;
  for (auto _ : state) {
    std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
    QV::Pdb_file file(*model);
    file.set_builder(new QV::Default_builder);
    file.read(path.c_str());
    atoms = model->atom_count();
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
  state.counters["atoms"] = atoms;
  state.SetItemsProcessed(state.iterations() * atoms);
}

// What a user waits for: the model's storage part reads the file, detects bonds and molecules.
void open_pdb_with_bonds_and_molecules(benchmark::State& state) {
  const int atoms = static_cast<int>(state.range(0));
  const std::string path = km_bench::water_file(atoms);
  for (auto _ : state) {
    std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
    model->load(path.c_str(), "auto detect");
    state.PauseTiming();
    if (model->atom_count() != atoms) state.SkipWithError("the file did not read back whole");
    state.counters["bonds"] = model->bond_count();
    state.counters["molecules"] = model->molecule_count();
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(read_pdb)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(read_real_pdb)->Unit(benchmark::kMillisecond);
BENCHMARK(open_pdb_with_bonds_and_molecules)->Arg(50000)->Iterations(5)->Unit(benchmark::kMillisecond);
