// Makes one window-less model per file, as a script or a batch of opens does, in a process that
// has started the program's chemistry and done nothing else, and prints on one line the elapsed
// and processor seconds of the whole batch with the models and atoms made:
//   km_models_fresh PROGRAM_ROOT make|read|open FILE...
// "make" only makes the models; "read" makes each and runs the PDB reader into it; "open" makes
// each and opens its file through the model's storage part (what a user waits for).
#include "ChemTools/Chemistry_start.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Storable/Pdb_file.h"
#include "Util/Program_folders.h"

#include "../Silent_user.h"
#include "../Process_figures.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[2] : "";
  if (argc < 4 || (mode != "make" && mode != "read" && mode != "open")) {
    std::fprintf(stderr, "usage: km_models_fresh PROGRAM_ROOT make|read|open FILE...\n");
    return 2;
  }
  QV::Program_folders::base() = argv[1];
  QV::register_default_prototypes();
  // The chemistry the program starts with: every model gets its force field and interactions.
  QV::start_chemistry();
  QV::Prototype_repository::instance().add(QV::Any(static_cast<QV::User*>(new km_bench::Silent_user)));
  std::vector<std::unique_ptr<QV::Model>> models;
  long atoms = 0;
  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = km_bench::processor_seconds();
  for (int i = 3; i < argc; ++i) {
    models.emplace_back(QV::prototype<QV::Model>().clone());
    QV::Model& model = *models.back();
    if (mode == "open") {
      model.load_replacing(argv[i], "auto detect");
    } else if (mode == "read") {
      QV::Pdb_file file(model);
      file.set_builder(new QV::Default_builder);
      file.read(argv[i]);
    }
    atoms += model.atom_count();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("models=%zu atoms=%ld seconds=%.4f cpu_seconds=%.4f\n", models.size(), atoms, seconds,
              km_bench::processor_seconds() - cpu_start);
  return 0;
}
