// The all-pairs force field on the self-tests' liquid boxes (data/Tests/I512.hin and
// I4096.hin) under the shipped AMBER94: one energy, and one energy with forces, per iteration.
// bench/lammps_boxes.py times LAMMPS on the same boxes with the same all-pairs rule.
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "Energy/Conventional_interactions.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "Silent_user.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// A box read from its HyperChem file (type, charge and position of each one-atom molecule),
// under AMBER94 read from a copy of the shipped tables in a temporary program tree.
class Box {
 public:
  // Reads an I<atoms>.hin test box into a fresh model under AMBER94, in its own temporary program
  // tree.
  explicit Box(int atoms) {
    char folder[] = "/tmp/km_boxes_XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    root_ = std::string(folder) + "/";
    for (const char* sub : {"bin", "Report", "Work", "data"}) std::filesystem::create_directories(root_ + sub);
    // Only the ForceField tables are copied, since the box needs no other data.
    std::filesystem::copy(std::filesystem::path(KM_SOURCE_DIR) / "data" / "ForceField", root_ + "data/ForceField",
                          std::filesystem::copy_options::recursive);
    QV::Program_folders::base() = root_.c_str();
    if (QV::Prototype_repository::instance().find(typeid(QV::User*)).is_empty())
      QV::Prototype_repository::instance().add(QV::Any(static_cast<QV::User*>(new km_bench::Silent_user)));
    if (QV::Prototype_repository::instance().find(typeid(QV::Atom*)).is_empty()) QV::register_default_prototypes();
    Micro_object_type::restart();
    model_.reset(QV::prototype<QV::Model>().clone());
    // The replica receives a freshly made AMBER94 force field along with the deleter that frees
    // it.
    model_->kit().replica().replace(new QV::Force_field(QV::Text("AMBER94")), [](QV::Force_field* f) { delete f; });
    std::ifstream in(std::string(KM_SOURCE_DIR) + "/data/Tests/I" + std::to_string(atoms) + ".hin");
    std::string line;
    QV::Default_builder builder;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string record, number, name, element, type, flags;
      double q = 0, x = 0, y = 0, z = 0;
      // Only "atom" records are read; the fields are number, name, element, type, flags, charge,
      // x, y, z, and every other line is skipped.
      words >> record;
      if (record != "atom") continue;
      words >> number >> name >> element >> type >> flags >> q >> x >> y >> z;
      QV::Atom& a = builder.add_atom(*model_, QV::Element(element.c_str()));
      // The type name from the file becomes the force-field type index the interactions use.
      a.kit().set_mot_type_index(Micro_object_type::instance().index_of(type.c_str()));
      a.set_charge(q);
      a.set_position(x, y, z);
    }
    // Aborts on a short or missing file, for instance 0 atoms read when the file does not open.
    if (model_->atom_count() != atoms) std::abort();
    // Made only after every atom is in the model.
    interaction_.reset(new QV::Conventional_interactions(*model_));
  }
  // The interactions go first because they are built on the model, and the tree is removed last.
  ~Box() {
    interaction_.reset();
    model_.reset();
    std::filesystem::remove_all(root_);
  }
  QV::Conventional_interactions& interaction() { return *interaction_; }

 private:
  std::string root_;
  std::unique_ptr<QV::Model> model_;
  std::unique_ptr<QV::Conventional_interactions> interaction_;
};

void BM_box_energy(benchmark::State& state) {
  // The box is built before the timed loop, so reading and setup stay out of the timing.
  Box box(static_cast<int>(state.range(0)));
  double e = 0;
  for (auto _ : state) benchmark::DoNotOptimize(e = box.interaction().energy());
  // The last energy is reported so that it can be checked against LAMMPS on the same box.
  state.counters["energy"] = e;
}
BENCHMARK(BM_box_energy)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_box_energy_and_forces(benchmark::State& state) {
  Box box(static_cast<int>(state.range(0)));
  double e = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(e = box.interaction().energy());
    // Forces are computed after the energy in each iteration, so this benchmark times both.
    box.interaction().compute();
  }
  state.counters["energy"] = e;
}
BENCHMARK(BM_box_energy_and_forces)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
