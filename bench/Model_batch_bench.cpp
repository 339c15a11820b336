// A batch of 435 window-less models, each made in a process of its own that has started the
// program's chemistry (km_models_fresh): made alone, made and filled by the PDB reader, and made
// and opened through the storage part as a user's open does. The files are the PDB files of
// Debian's pymol-data and Biopython's test set, taken in turn until there are 435. The times
// are those of the batch (manual time); the processor time, which a loaded machine inflates
// less, is a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int batch = 435;

// The PDB files of the corpus, sorted, taken in turn up to the batch; empty without the corpus.
const std::vector<std::string>& batch_files() {
  static std::vector<std::string> files = [] {
    std::vector<std::string> found;
    for (const char* folder : {"/usr/share/pymol", "/usr/share/doc/python-biopython-doc/Tests/PDB"}) {
      std::error_code error;
      if (!fs::is_directory(folder, error)) continue;
      for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".pdb" || extension == ".ent")) found.push_back(entry.path().string());
      }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (std::size_t i = 0; !found.empty() && out.size() < static_cast<std::size_t>(batch); ++i)
      out.push_back(found[i % found.size()]);
    return out;
  }();
  return files;
}

// A program tree of its own with a copy of the shipped force fields and parameters: making a
// model writes into the ForceField folder.
const std::string& program_root() {
  static const std::string root = [] {
    char folder[] = "/tmp/km_models_XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    const std::string r = std::string(folder) + "/";
    for (const char* sub : {"bin", "Report", "Work", "data"}) fs::create_directories(r + sub);
    for (const char* sub : {"ForceField", "Parameters"})
      fs::copy(fs::path(KM_SOURCE_DIR) / "data" / sub, r + "data/" + sub, fs::copy_options::recursive);
    return r;
  }();
  return root;
}

void model_batch(benchmark::State& state, const char* mode) {
  const std::vector<std::string>& files = batch_files();
  if (files.empty()) {
    state.SkipWithError("pymol-data and python-biopython-doc are not installed");
    return;
  }
  std::string command = std::string("'") + KM_MODELS_FRESH + "' '" + program_root() + "' " + mode;
  for (const std::string& f : files) command += " '" + f + "'";
  int models = 0;
  long atoms = 0;
  double cpu = 0;
  for (auto _ : state) {
    std::FILE* child = popen(command.c_str(), "r");
    double seconds = 0;
    const int read = child ? std::fscanf(child, "models=%d atoms=%ld seconds=%lf cpu_seconds=%lf", &models, &atoms,
                                         &seconds, &cpu)
                           : 0;
    if (!child || pclose(child) != 0 || read != 4 || models != batch) {
      state.SkipWithError("km_models_fresh did not make the batch");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["models"] = models;
  state.counters["atoms"] = static_cast<double>(atoms);
  state.counters["cpu_s"] = cpu;
}

}  // namespace

BENCHMARK_CAPTURE(model_batch, make, "make")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(model_batch, read, "read")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(model_batch, open, "open")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
