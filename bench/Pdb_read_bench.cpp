// Reading PDB files: the reader alone, and as a user opens one (the file read through the
// model's storage part, then bonds and molecules detected). The files are boxes of liquid water
// written by the program's own PDB writer to $TMPDIR/km-bench/water-N.pdb (TMPDIR defaults to
// /tmp), where they stay, so that bench/pdb_read_peers.py can time Open Babel and gemmi on the
// very same files; Debian's 1tii.pdb; and files of atoms all at one place.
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
#include "Fresh_open.h"
#include "Water_box.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The real protein: Debian's 1tii.pdb (pymol-data), or the PDB file named by KM_BENCH_PDB.
std::string real_pdb() {
  const char* named = std::getenv("KM_BENCH_PDB");
  return named ? named : "/usr/share/pymol/data/demo/1tii.pdb";
}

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

// The reader alone on the real protein; skipped when there is none.
void read_real_pdb(benchmark::State& state) {
  km_bench::bench_folder();
  const std::string path = real_pdb();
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
// Timed in this process, on a heap that has held the model before (warm).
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

// A user's first open of the water box of that many atoms (0: the real protein) in a process of
// its own (km_open_fresh): open_s is the read with the detection of bonds and molecules that the
// storage part does for a PDB file (open_cpu_s its processor time); rss_open_B_per_atom the
// resident memory it added. The file is in the page cache.
void open_pdb_fresh(benchmark::State& state) {
  const int atoms = static_cast<int>(state.range(0));
  const std::string path = atoms == 0 ? real_pdb() : km_bench::water_file(atoms);
  if (!std::filesystem::exists(path)) {
    state.SkipWithError((path + " is missing").c_str());
    return;
  }
  const std::string root = km_bench::bench_folder();
  km_bench::Fresh_open fresh;
  for (auto _ : state)
    if (!km_bench::open_in_fresh_process(root, path, fresh) || (atoms != 0 && fresh.atoms != atoms)) {
      state.SkipWithError("the open in a fresh process failed or did not read every atom");
      return;
    }
  state.counters["atoms"] = fresh.atoms;
  state.counters["bonds"] = fresh.bonds;
  state.counters["open_s"] = fresh.open_s;
  state.counters["open_cpu_s"] = fresh.open_cpu_s;
  state.counters["rss_open_B_per_atom"] = (fresh.open_rss - fresh.base_rss) / fresh.atoms;
  state.SetItemsProcessed(state.iterations() * fresh.atoms);
}

// A PDB file of that many carbon atoms all at the origin, as files whose unplaced atoms sit
// there hold them, in the benchmark's folder ($TMPDIR/km-bench/colocated-N.pdb), where
// bench/pdb_read_peers.py finds it for Open Babel.
std::string colocated_file(int atoms) {
  const std::string path = km_bench::bench_folder() + "colocated-" + std::to_string(atoms) + ".pdb";
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return path;
  for (int i = 0; i < atoms; ++i)
    std::fprintf(out, "HETATM%5d  C   UNK A   1       0.000   0.000   0.000  1.00  0.00           C\n", i % 100000 + 1);
  std::fclose(out);
  return path;
}

// A user's first open of the file of co-located atoms in a process of its own: every two of them
// are too close, and the open counts those pairs and lists a bounded number of them. open_s and
// rss_open_B_per_atom as for open_pdb_fresh.
void open_colocated_pdb_fresh(benchmark::State& state) {
  const int atoms = static_cast<int>(state.range(0));
  const std::string path = colocated_file(atoms);
  const std::string root = km_bench::bench_folder();
  km_bench::Fresh_open fresh;
  for (auto _ : state)
    if (!km_bench::open_in_fresh_process(root, path, fresh) || fresh.atoms != atoms) {
      state.SkipWithError("the open in a fresh process failed or did not read every atom");
      return;
    }
  state.counters["open_s"] = fresh.open_s;
  state.counters["open_cpu_s"] = fresh.open_cpu_s;
  state.counters["rss_open_B_per_atom"] = (fresh.open_rss - fresh.base_rss) / fresh.atoms;
  state.SetItemsProcessed(state.iterations() * fresh.atoms);
}

}  // namespace

BENCHMARK(open_colocated_pdb_fresh)->Arg(1000)->Arg(4000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(read_pdb)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(read_real_pdb)->Unit(benchmark::kMillisecond);
BENCHMARK(open_pdb_with_bonds_and_molecules)->Arg(50000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(open_pdb_fresh)->Arg(0)->Arg(50000)->Arg(500000)->Iterations(3)->Unit(benchmark::kMillisecond);
// The boxes of the native-file benchmark (open_then_detect_bonds_and_molecules), for the peers.
BENCHMARK(open_pdb_fresh)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
