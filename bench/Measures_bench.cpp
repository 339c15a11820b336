// Cost of one evaluation of the geometric measures over points, as the energy terms built on
// them pay it once per term and step.
#include "Atom/Point_3D_impl.h"
#include "Measures/Angle.h"
#include "Measures/Dihedral_angle.h"
#include "Measures/Length.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Chain length; it gives 255 lengths, 254 angles and 253 dihedral angles over consecutive points.
const int points = 256;

std::vector<QV::Point_3D_impl> make_chain() {
  std::vector<QV::Point_3D_impl> p;
  p.reserve(points);
  // Points advance 0.9 along x per step, and the sine and cosine offsets bend the chain out of a
  // straight line.
  for (int i = 0; i < points; ++i) p.emplace_back(std::sin(i) * 1.5 + i * 0.9, std::cos(i * 0.7) * 1.5, i * 0.05);
  return p;
}

void length_values(benchmark::State& state) {
  const std::vector<QV::Point_3D_impl> p = make_chain();
  std::vector<QV::Length> measures;
  // The measures are built before the timed loop, so only value() is timed.
  for (int i = 0; i + 1 < points; ++i) measures.emplace_back(p[i], p[i + 1]);
  for (auto _ : state) {
    double sum = 0;
    for (const QV::Length& m : measures) sum += m.value();
    // Summing into one value that is passed to DoNotOptimize keeps the compiler from dropping the
    // value() calls.
    benchmark::DoNotOptimize(sum);
  }
  // Items are evaluations: 255 per iteration here, 254 for angles and 253 for dihedral angles.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(measures.size()));
}
BENCHMARK(length_values);

void angle_values(benchmark::State& state) {
  const std::vector<QV::Point_3D_impl> p = make_chain();
  std::vector<QV::Angle> measures;
  for (int i = 0; i + 2 < points; ++i) measures.emplace_back(p[i], p[i + 1], p[i + 2]);
  for (auto _ : state) {
    double sum = 0;
    for (const QV::Angle& m : measures) sum += m.value();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(measures.size()));
}
BENCHMARK(angle_values);

void dihedral_values(benchmark::State& state) {
  const std::vector<QV::Point_3D_impl> p = make_chain();
  std::vector<QV::Dihedral_angle> measures;
  for (int i = 0; i + 3 < points; ++i) measures.emplace_back(p[i], p[i + 1], p[i + 2], p[i + 3]);
  for (auto _ : state) {
    double sum = 0;
    for (const QV::Dihedral_angle& m : measures) sum += m.value();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(measures.size()));
}
BENCHMARK(dihedral_values);

}  // namespace
