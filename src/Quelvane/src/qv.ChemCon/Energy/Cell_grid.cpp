#include "Energy/Cell_grid.h"

#include "Energy/List_pair_kernels.h"
#include "Energy/Yakub_Ronchi_interactions.h"
#include "IO/User.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace QV {

namespace {

// The offsets along one axis of the cells within r of a cell: -r to r, or in a periodic grid of
// fewer than 2r + 1 cells each cell once, at its nearest image.
std::vector<int> axis_offsets(int r, int count, bool periodic) {
  std::vector<int> d;
  if (!periodic || count >= 2 * r + 1) {
    for (int k = -r; k <= r; ++k) d.push_back(k);
  } else {
    for (int k = 0; k < count; ++k) d.push_back(2 * k > count ? k - count : k);
  }
  return d;
}

// The least squared distance along an axis between points of two cells d cells apart.
double gap2(int d, double edge) {
  const double g = std::max(0, std::abs(d) - 1) * edge;
  return g * g;
}

}  // namespace

bool Cell_grid::build(const Atom_cache_record* records, int n, const Pair_cut_offs& cut, double radius,
                      bool whenever_possible) {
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
        User::clock_at(i);
        const double x = k == 0 ? records[i].position.x : k == 1 ? records[i].position.y : records[i].position.z;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
      low[k] = lo;
      width[k] = std::max(hi - lo, radius);  // a flat or single-atom extent is one cell
    }
    if (!std::isfinite(low[k]) || !std::isfinite(width[k]) || !(width[k] > 0)) return false;
  }
  // A hair wider than the radius, so rounding at a cell's edge never puts a partner further away.
  const double reach = radius * (1 + 1e-9);
  const double reach2 = reach * reach;
  // The cost of a search for one atom, in records tested by the all-pairs search (which tests
  // half of all on average): a cell visited costs cell_cost, each later record in the cells
  // searched record_cost (gathered, then tested); measured on water boxes.
  const double cell_cost = 6, record_cost = 1.6;
  const double all_pairs = 0.5 * n;
  double best = HUGE_VAL;
  std::vector<Row> rows;
  for (int r = 1; r <= 4; ++r) {
    int count[3];
    double edge[3];
    for (int k = 0; k < 3; ++k) {
      const double cells = std::floor(width[k] / (reach / r));
      // A finite grid needs no more cells than atoms along an axis.
      count[k] = static_cast<int>(std::max(1.0, std::min(cells, static_cast<double>(n))));
      edge[k] = width[k] / count[k];
    }
    const double total = static_cast<double>(count[0]) * count[1] * count[2];
    if (total > 8.0 * n + 27) break;
    rows.clear();
    double cells_searched = 0;
    const bool whole = periodic_ && count[0] < 2 * r + 1;
    const std::vector<int> x = axis_offsets(r, count[0], periodic_);
    for (const int dz : axis_offsets(r, count[2], periodic_))
      for (const int dy : axis_offsets(r, count[1], periodic_)) {
        int reach_x = -1;
        for (const int dx : x)
          if (gap2(dx, edge[0]) + gap2(dy, edge[1]) + gap2(dz, edge[2]) <= reach2) reach_x = std::max(reach_x, std::abs(dx));
        if (reach_x < 0) continue;
        rows.push_back(Row{dy, dz, reach_x, whole});
        cells_searched += whole ? count[0] : 2 * reach_x + 1;
      }
    const double cost = cells_searched * cell_cost + record_cost * 0.5 * cells_searched * n / total;
    if (cost < best) {
      best = cost;
      rows_ = rows;
      std::copy(count, count + 3, count_);
    }
  }
  if (best == HUGE_VAL || (!whenever_possible && best >= all_pairs)) return false;

  int best_r = 1;
  for (const Row& row : rows_) best_r = std::max({best_r, std::abs(row.dy), std::abs(row.dz), row.reach_x});
  for (int k = 0; k < 3; ++k) {
    low_[k] = low[k];
    width_[k] = width[k];
    edge_[k] = width[k] / count_[k];
    plain_[k] = !periodic_ || count_[k] >= 2 * best_r + 1;
  }
  const long long total = static_cast<long long>(count_[0]) * count_[1] * count_[2];
  cell_of_.resize(3 * static_cast<std::size_t>(n));
  places_.resize(3 * static_cast<std::size_t>(n));
  start_.assign(static_cast<std::size_t>(total) + 1, 0);
  cell_.resize(n);
  for (int i = 0; i < n; ++i) {
    User::clock_at(i);
    double p[3] = {records[i].position.x, records[i].position.y, records[i].position.z};
    if (cut.periodic && cut.turned) cut.to_cell_frame(p[0], p[1], p[2]);
    places_[3 * i] = p[0];
    places_[3 * i + 1] = p[1];
    places_[3 * i + 2] = p[2];
    for (int k = 0; k < 3; ++k) {
      double u = (p[k] - low[k]) / width[k];
      if (periodic_) u -= std::floor(u);
      const int c = static_cast<int>(u * count_[k]);
      cell_of_[3 * i + k] = std::min(std::max(c, 0), count_[k] - 1);
    }
    cell_[i] = (cell_of_[3 * i + 2] * count_[1] + cell_of_[3 * i + 1]) * count_[0] + cell_of_[3 * i];
    ++start_[cell_[i] + 1];
  }
  for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
  xs_.resize(n);
  ys_.resize(n);
  zs_.resize(n);
  index_.resize(n);
  next_.assign(start_.begin(), start_.end() - 1);
  for (int i = 0; i < n; ++i) {
    User::clock_at(i);
    const int place = next_[cell_[i]]++;
    xs_[place] = places_[3 * i];
    ys_[place] = places_[3 * i + 1];
    zs_[place] = places_[3 * i + 2];
    index_[place] = i;
  }
  candidate_x_.resize(n);
  candidate_y_.resize(n);
  candidate_z_.resize(n);
  candidate_index_.resize(n);
  found_.resize(n);
  inside_.resize(n);
  marks_.assign((static_cast<std::size_t>(n) + 63) / 64, 0);
  return true;
}

void Cell_grid::gather(int i, int first, int last) {
  const std::int32_t* const index = index_.data();
  const double* __restrict const xs = xs_.data();
  const double* __restrict const ys = ys_.data();
  const double* __restrict const zs = zs_.data();
  double* __restrict const cx = candidate_x_.data();
  double* __restrict const cy = candidate_y_.data();
  double* __restrict const cz = candidate_z_.data();
  std::int32_t* __restrict const ci = candidate_index_.data();
  int k = candidates_;
  for (int cell = first; cell <= last; ++cell) {
    int b = start_[cell];
    const int e = start_[cell + 1];
    if (b == e || index[e - 1] <= i) continue;
    if (index[b] <= i) b = static_cast<int>(std::upper_bound(index + b, index + e, i) - index);
    const int m = e - b;
    for (int p = 0; p < m; ++p) {
      cx[k + p] = xs[b + p];
      cy[k + p] = ys[b + p];
      cz[k + p] = zs[b + p];
      ci[k + p] = index[b + p];
    }
    k += m;
  }
  candidates_ = k;
}

void Cell_grid::later_within_reach(int i, double x, double y, double z, const list_kernels::Pair_constants& c,
                                   double reach2, std::vector<std::int32_t>& out) {
  const int* cell = &cell_of_[3 * i];
  const int nx = count_[0];
  candidates_ = 0;
  // Where the atom lies in its cell along each axis, from 0 to 1, and the reach a hair wider
  // than asked, so that rounding never leaves out a cell the sphere touches.
  double f[3];
  const double p[3] = {x, y, z};
  for (int k = 0; k < 3; ++k) {
    double u = (p[k] - low_[k]) / width_[k];
    if (periodic_) u -= std::floor(u);
    f[k] = std::min(std::max(u * count_[k] - cell[k], 0.0), 1.0);
  }
  const double clip2 = reach2 * (1 + 1e-8);
  // The gap between the atom and the cells d away along an axis.
  const auto gap = [&](int d, int k) { return d > 0 ? (d - f[k]) * edge_[k] : d < 0 ? (f[k] - d - 1) * edge_[k] : 0.0; };
  for (const Row& r : rows_) {
    const int cy = neighbour(cell[1], r.dy, 1), cz = neighbour(cell[2], r.dz, 2);
    if (cy < 0 || cz < 0) continue;
    int low_x = -r.reach_x, high_x = r.reach_x;
    if (plain_[1] && plain_[2]) {
      const double gy = gap(r.dy, 1), gz = gap(r.dz, 2);
      const double rest = clip2 - gy * gy - gz * gz;
      if (rest < 0) continue;
      if (plain_[0] && !r.whole) {
        const double h = std::sqrt(rest) / edge_[0];
        low_x = std::max(low_x, static_cast<int>(std::floor(f[0] - h)));
        high_x = std::min(high_x, static_cast<int>(std::floor(f[0] + h)));
      }
    }
    const int base = (cz * count_[1] + cy) * nx;
    // The row's cells from x0 to x1, wrapped into at most two runs.
    int x0 = r.whole ? 0 : cell[0] + low_x, x1 = r.whole ? nx - 1 : cell[0] + high_x;
    if (!periodic_) {
      x0 = std::max(x0, 0);
      x1 = std::min(x1, nx - 1);
    } else if (x0 < 0) {
      gather(i, base + x0 + nx, base + nx - 1);
      x0 = 0;
    } else if (x1 >= nx) {
      gather(i, base, base + x1 - nx);
      x1 = nx - 1;
    }
    gather(i, base + x0, base + x1);
  }
  const int count = candidates_;
  if (count == 0) return;
  list_kernels::within_reach(x, y, z, candidate_x_.data(), candidate_y_.data(), candidate_z_.data(), count, c, reach2,
                             inside_.data());
  // The partners, without a branch per candidate; then in increasing order through their bits
  // (a run of partners in one word of bits is gathered before it is stored).
  std::int32_t* found = found_.data();
  const std::int32_t* index = candidate_index_.data();
  const unsigned char* inside = inside_.data();
  int hits = 0;
  for (int k = 0; k < count; ++k) {
    found[hits] = index[k];
    hits += inside[k];
  }
  if (hits == 0) return;
  std::uint64_t* marks = marks_.data();
  int low = found[0] >> 6, high = low;
  int word = low;
  std::uint64_t bits = 0;
  for (int k = 0; k < hits; ++k) {
    const int w = found[k] >> 6;
    if (w != word) {
      marks[word] |= bits;
      low = std::min(low, w);
      high = std::max(high, w);
      word = w;
      bits = 0;
    }
    bits |= std::uint64_t(1) << (found[k] & 63);
  }
  marks[word] |= bits;
  const std::size_t first = out.size();
  out.resize(first + hits);
  std::int32_t* to = out.data() + first;
  for (int w = low; w <= high; ++w) {
    std::uint64_t b = marks[w];
    marks[w] = 0;
    while (b != 0) {
      *to++ = static_cast<std::int32_t>(w * 64 + __builtin_ctzll(b));
      b &= b - 1;
    }
  }
}

}  // namespace QV
