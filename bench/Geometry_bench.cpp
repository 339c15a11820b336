// Inner-loop cost of the point and vector classes against plain doubles: a force-like
// accumulation over pairs of positions.
#include "Atom/Point_3D_impl.h"
#include "Geometry/Vector_3D_impl.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// 256 points make 256 * 255 / 2 = 32640 pairs per iteration in each of the three loops.
const int atoms = 256;

// Positions on a fixed curve (10 sin i, 10 cos 0.7i, 0.05 i), the same formula
// pairs_with_plain_doubles writes inline, so all three loops see identical input.
std::vector<QV::Point_3D_impl> make_points() {
  std::vector<QV::Point_3D_impl> p;
  p.reserve(atoms);
  for (int i = 0; i < atoms; ++i) p.emplace_back(std::sin(i) * 10, std::cos(i * 0.7) * 10, i * 0.05);
  return p;
}

// Calls difference and add_scaled through the concrete _impl types. The weight s = 1 / (1 + r^2)
// stays finite at zero distance. Each pair adds s·d to one atom and -s·d to the other, so the two
// forces stay equal and opposite.
void pairs_with_impl_classes(benchmark::State& state) {
  const std::vector<QV::Point_3D_impl> p = make_points();
  std::vector<QV::Vector_3D_impl> f(atoms);
  for (auto _ : state) {
    for (int i = 0; i < atoms; ++i) {
      for (int j = i + 1; j < atoms; ++j) {
        QV::Vector_3D_impl d;
        p[i].difference(p[j], d);
        const double s = 1.0 / (1.0 + d.squared_length());
        f[i].add_scaled(s, d);
        f[j].add_scaled(-s, d);
      }
    }
    // Keeps the accumulated forces from being discarded; f is never cleared, so the sums grow over
    // the iterations while the work per iteration stays the same.
    benchmark::DoNotOptimize(f.data());
  }
}
BENCHMARK(pairs_with_impl_classes);

// The same loop, but each point, difference and force is reached through a reference to the base
// types Point_3D and Vector_3D.
void pairs_through_interfaces(benchmark::State& state) {
  const std::vector<QV::Point_3D_impl> p = make_points();
  std::vector<QV::Vector_3D_impl> f(atoms);
  for (auto _ : state) {
    for (int i = 0; i < atoms; ++i) {
      const QV::Point_3D& a = p[i];
      for (int j = i + 1; j < atoms; ++j) {
        QV::Vector_3D_impl d;
        a.difference(p[j], d);
        const QV::Vector_3D& dv = d;
        const double s = 1.0 / (1.0 + dv.squared_length());
        static_cast<QV::Vector_3D&>(f[i]).add_scaled(s, dv);
        static_cast<QV::Vector_3D&>(f[j]).add_scaled(-s, dv);
      }
    }
    benchmark::DoNotOptimize(f.data());
  }
}
BENCHMARK(pairs_through_interfaces);

// Positions and forces are flat arrays of x, y, z triples, with atom i at index 3 * i.
void pairs_with_plain_doubles(benchmark::State& state) {
  std::vector<double> p(3 * atoms), f(3 * atoms);
  for (int i = 0; i < atoms; ++i) p[3 * i] = std::sin(i) * 10, p[3 * i + 1] = std::cos(i * 0.7) * 10, p[3 * i + 2] = i * 0.05;
  for (auto _ : state) {
    for (int i = 0; i < atoms; ++i) {
      for (int j = i + 1; j < atoms; ++j) {
        const double dx = p[3 * i] - p[3 * j], dy = p[3 * i + 1] - p[3 * j + 1], dz = p[3 * i + 2] - p[3 * j + 2];
        const double s = 1.0 / (1.0 + dx * dx + dy * dy + dz * dz);
        f[3 * i] += s * dx, f[3 * i + 1] += s * dy, f[3 * i + 2] += s * dz;
        f[3 * j] -= s * dx, f[3 * j + 1] -= s * dy, f[3 * j + 2] -= s * dz;
      }
    }
    benchmark::DoNotOptimize(f.data());
  }
}
BENCHMARK(pairs_with_plain_doubles);

}  // namespace
