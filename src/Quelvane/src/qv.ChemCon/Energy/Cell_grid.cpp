#include "Energy/Cell_grid.h"

#include "Energy/Yakub_Ronchi_interactions.h"

#include <algorithm>
#include <cmath>

namespace QV {

bool Cell_grid::build(const Atom_cache_record* records, int n, const Pair_cut_offs& cut, double radius) {
  if (n <= 0 || !(radius > 0) || !std::isfinite(radius)) return false;
  periodic_ = cut.periodic;
  double low[3], width[3];
  for (int k = 0; k < 3; ++k) {
    if (periodic_) {
      low[k] = 0;
      width[k] = cut.period[k];
      period_[k] = cut.period[k];
      inverse_[k] = cut.inverse[k];
    } else {
      double lo = HUGE_VAL, hi = -HUGE_VAL;
      for (int i = 0; i < n; ++i) {
        const double x = k == 0 ? records[i].position.x : k == 1 ? records[i].position.y : records[i].position.z;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
      low[k] = lo;
      width[k] = std::max(hi - lo, radius);  // a flat or single-atom extent is one cell
    }
    if (!std::isfinite(low[k]) || !std::isfinite(width[k])) return false;
  }
  // A hair wider than the radius, so rounding at a cell's edge never puts a partner further away.
  const double reach = radius * (1 + 1e-9);
  reach_ = 2;
  for (int k = 0; k < 3; ++k)
    if (periodic_ && std::floor(width[k] / (reach / 2)) < 5) reach_ = 1;
  for (int k = 0; k < 3; ++k) {
    const double cells = std::floor(width[k] / (reach / reach_));
    if (periodic_ && cells < 2 * reach_ + 1) return false;
    // A finite grid needs no more cells than atoms along an axis.
    count_[k] = static_cast<int>(std::max(1.0, std::min(cells, static_cast<double>(n))));
  }
  const long long total = static_cast<long long>(count_[0]) * count_[1] * count_[2];
  // Worth it only when the cells searched around an atom are a small part of all.
  const long long searched = (2LL * reach_ + 1) * (2 * reach_ + 1) * (2 * reach_ + 1);
  if (total < 4 * searched || total > 8LL * n + 27) return false;
  loose2_ = (radius * radius) * (1 + 1e-9) + 1e-9;

  cell_of_.resize(3 * static_cast<std::size_t>(n));
  start_.assign(static_cast<std::size_t>(total) + 1, 0);
  std::vector<int> cell(n);
  std::vector<Point> wrapped(n);
  for (int i = 0; i < n; ++i) {
    const double p[3] = {records[i].position.x, records[i].position.y, records[i].position.z};
    double w[3];
    for (int k = 0; k < 3; ++k) {
      double u = (p[k] - low[k]) / width[k];
      w[k] = p[k];
      if (periodic_) {
        u -= std::floor(u);
        w[k] = u * width[k];
      }
      const int c = static_cast<int>(u * count_[k]);
      cell_of_[3 * i + k] = std::min(std::max(c, 0), count_[k] - 1);
    }
    wrapped[i] = Point{w[0], w[1], w[2], i};
    cell[i] = (cell_of_[3 * i + 2] * count_[1] + cell_of_[3 * i + 1]) * count_[0] + cell_of_[3 * i];
    ++start_[cell[i] + 1];
  }
  for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
  points_.resize(n);
  place_.resize(n);
  std::vector<int> next(start_.begin(), start_.end() - 1);
  for (int i = 0; i < n; ++i) {
    place_[i] = next[cell[i]]++;
    points_[place_[i]] = wrapped[i];
  }
  return true;
}

}  // namespace QV
