// The time to build the scene of a 3D view for a model shown in Ball and Stick: every atom and
// bond gets its scene visual (cloned from the model's prototype visuals, as when a model is read
// into an open window), hung under the view's "Object" node with its radius, colours and
// geometry. No GL context is needed: the scene is plain data until a frame is drawn.
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_detector.h"
#include "Atom_groups/Bond_kit.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/View_atom_type_manager.h"
#include "Model/Visual_style.h"
#include "Render/OpenRM_atom.h"
#include "Render/OpenRM_bond.h"
#include "Render/OpenRM_scene.h"
#include "Util/Program_folders.h"

#include "Water_box.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The display types shipped in the source tree.
void load_display_types() {
  static bool loaded = false;
  if (loaded) return;
  QV::Program_folders::base() = KM_SOURCE_DIR "/";
  QV::View_atom_type_manager::instance();
  loaded = true;
}

void scene_of_ball_and_stick_water(benchmark::State& state) {
  load_display_types();
  const int atoms = static_cast<int>(state.range(0));
  std::unique_ptr<QV::Model> model = km_bench::water(atoms).new_model();
  QV::Bond_detector::detect_bonds(*model);
  const QV::Visual_style ball_and_stick(QV::Visual_style::Ball_and_stick);
  for (auto _ : state) {
    std::shared_ptr<QV::OpenRM_scene> scene = std::make_shared<QV::OpenRM_scene>(800, 600);
    QV::OpenRM_atom atom_prototype(model->atom_prototype().kit(), scene, nullptr);
    QV::OpenRM_bond bond_prototype(model->bond_prototype().kit(), scene, nullptr);
    atom_prototype.set_style(ball_and_stick);
    bond_prototype.set_style(ball_and_stick);
    std::vector<std::unique_ptr<QV::Visual_atom>> atom_visuals;
    std::vector<std::unique_ptr<QV::Visual_bond>> bond_visuals;
    atom_visuals.reserve(model->atom_count());
    bond_visuals.reserve(model->bond_count());
    for (int i = 0; i < model->atom_count(); ++i)
      atom_visuals.emplace_back(atom_prototype.clone(model->atom(i).kit()));
    for (int i = 0; i < model->bond_count(); ++i)
      bond_visuals.emplace_back(bond_prototype.clone(model->bond(i).kit()));
    benchmark::DoNotOptimize(rmNodeGetNumChildren(scene->object()));
    state.PauseTiming();
    // The visuals go before the scene, as a model's atoms go before its window.
    atom_visuals.clear();
    bond_visuals.clear();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["atoms"] = model->atom_count();
  state.counters["bonds"] = model->bond_count();
}
BENCHMARK(scene_of_ball_and_stick_water)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
