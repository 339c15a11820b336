// Opens a model file in a process that has done nothing else, as a user's first open does, then
// detects bonds and molecules; prints the times (elapsed, then the process's processor time,
// which a loaded machine inflates less) and the process's resident memory on one line for the
// benchmark that started it:
//   km_open_fresh PROGRAM_ROOT FILE
// The program root is the tree whose Report folder takes the load's timing record.
#include "Atom/Atom.h"
#include "Atom_groups/Bond_detector.h"
#include "Atom_groups/Molecular_detector.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include "../Silent_user.h"
#include "../Process_figures.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: km_open_fresh PROGRAM_ROOT FILE\n");
    return 2;
  }
  QV::Program_folders::base() = argv[1];
  QV::Prototype_repository& repository = QV::Prototype_repository::instance();
  if (repository.find(typeid(QV::Atom*)).is_empty()) QV::register_default_prototypes();
  if (repository.find(typeid(QV::User*)).is_empty())
    repository.add(QV::Any(static_cast<QV::User*>(new km_bench::Silent_user)));
  std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
  const double base_rss = km_bench::status_bytes("VmRSS");
  auto start = std::chrono::steady_clock::now();
  double cpu_start = km_bench::processor_seconds();
  model->load_replacing(argv[2], "auto detect");
  const double open_s = seconds_since(start);
  const double open_cpu_s = km_bench::processor_seconds() - cpu_start;
  const double open_rss = km_bench::status_bytes("VmRSS");
  start = std::chrono::steady_clock::now();
  cpu_start = km_bench::processor_seconds();
  QV::Bond_detector::detect_bonds(*model);
  QV::Molecular_detector::detect(*model);
  const double detect_s = seconds_since(start);
  const double detect_cpu_s = km_bench::processor_seconds() - cpu_start;
  std::printf("atoms=%d bonds=%d molecules=%d open_s=%.6f detect_s=%.6f base_rss=%.0f open_rss=%.0f detect_rss=%.0f "
              "peak_rss=%.0f open_cpu_s=%.6f detect_cpu_s=%.6f\n",
              model->atom_count(), model->bond_count(), model->molecule_count(), open_s, detect_s, base_rss, open_rss,
              km_bench::status_bytes("VmRSS"), km_bench::status_bytes("VmHWM"), open_cpu_s, detect_cpu_s);
  std::fflush(stdout);
  // The figures are out: the model's teardown is no part of them.
  std::_Exit(0);
}
