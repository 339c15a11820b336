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
    // A hair wider than the radius, so rounding at a cell's edge never puts a partner two cells away.
    const double cells = std::floor(width[k] / (radius * (1 + 1e-9)));
    if (periodic_ && cells < 3) return false;
    // A finite grid needs no more cells than atoms along an axis.
    count_[k] = static_cast<int>(std::max(1.0, std::min(cells, static_cast<double>(n))));
  }
  const long long total = static_cast<long long>(count_[0]) * count_[1] * count_[2];
  if (total < 27 || total > 8LL * n + 27) return false;

  cell_of_.resize(3 * static_cast<std::size_t>(n));
  start_.assign(static_cast<std::size_t>(total) + 1, 0);
  std::vector<int> cell(n);
  for (int i = 0; i < n; ++i) {
    const double p[3] = {records[i].position.x, records[i].position.y, records[i].position.z};
    for (int k = 0; k < 3; ++k) {
      double u = (p[k] - low[k]) / width[k];
      if (periodic_) u -= std::floor(u);
      int c = static_cast<int>(u * count_[k]);
      cell_of_[3 * i + k] = std::min(std::max(c, 0), count_[k] - 1);
    }
    cell[i] = (cell_of_[3 * i + 2] * count_[1] + cell_of_[3 * i + 1]) * count_[0] + cell_of_[3 * i];
    ++start_[cell[i] + 1];
  }
  for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
  atoms_.resize(n);
  std::vector<int> next(start_.begin(), start_.end() - 1);
  for (int i = 0; i < n; ++i) atoms_[next[cell[i]]++] = i;
  return true;
}

}  // namespace QV
