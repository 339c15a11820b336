// The spheres that may show, tested nearest first against a depth of the window's pixels.

#include "rm_sphere_occlusion.h"

#include "rm.h"
#include "rm_band_workers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

struct Rm_sphere_occlusion::Prepared {
  std::uint32_t number;  // the caller's
  bool always;           // shown whatever lies before it (too near the eye, or numbers not finite)
  int x0, x1;            // its box's columns
  std::int32_t key;      // its nearest distance along -z less the slack, as a float's bits
  float cx, cy, cz, rr;  // its centre and squared radius
  float outer_limit;     // c.c less the squared radius of the rays that may draw it
  float least, behind;   // the inner part it marks (0: none), and how far behind its front
  int mark_x0, mark_x1, mark_y0, mark_y1;  // the box of that part
};

struct Rm_sphere_occlusion::Grid {
  std::int32_t* depth;     // rows of stride pixels
  std::int32_t* tile_far;  // the farthest of each tile's pixels, tiles_x a row of tiles
  const float* column_t;
  const float* row_t;
  int stride, tiles_x;
};

namespace {

// The loader picks a clone before the thread sanitizer has started, which that does not survive.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define RM_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define RM_CLONES
#endif

std::int32_t bits_of(float v) {
  std::int32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

constexpr int lanes = 8;  // pixels a row loop takes at once (rows are padded to hold them)
constexpr int tile_rows = 8;  // a tile is that many rows of a group of lanes

// Flags in seen the lanes of a group of a row's pixels (from x) where a pixel whose ray passes
// within the outer radius of the centre c ((q.c)^2 >= limit q.q, q.c > 0 for q = (t, row_t, -1))
// lies behind key (nothing kept there lies before it).
inline __attribute__((always_inline)) void find_behind(std::int32_t* seen, const std::int32_t* row, const float* t,
                                                        int x, float row_t, float cx, float cy, float cz, float limit,
                                                        std::int32_t key) {
  const float across = row_t * cy - cz, across_q = row_t * row_t + 1.0f;
  for (int k = 0; k < lanes; ++k) {
    const float tk = t[x + k], qc = tk * cx + across, qq = tk * tk + across_q;
    const bool near_ray = (qc > 0.0f) & (qc * qc >= limit * qq);
    seen[k] |= near_ray & (row[x + k] > key) ? -1 : 0;
  }
}

// The farthest of a tile's pixels (rows from y0 to y1, the lanes from x).
inline __attribute__((always_inline)) std::int32_t farthest_of(const std::int32_t* depth, int stride, int x, int y0,
                                                                int y1) {
  std::int32_t far[lanes];
  for (int k = 0; k < lanes; ++k) far[k] = depth[std::size_t(y0) * std::size_t(stride) + std::size_t(x + k)];
  for (int y = y0 + 1; y <= y1; ++y)
    for (int k = 0; k < lanes; ++k) far[k] = std::max(far[k], depth[std::size_t(y) * std::size_t(stride) + std::size_t(x + k)]);
  std::int32_t most = far[0];
  for (int k = 1; k < lanes; ++k) most = std::max(most, far[k]);
  return most;
}

// Marks at the pixels of a row whose rays pass well inside the sphere (centre c, squared radius
// rr: h = rr - e.e >= least for the centre's offset e from the ray, q.c > 0, q = (t, row_t, -1))
// the distance along -z of its front there, pushed back by behind.
inline __attribute__((always_inline)) void mark_row(std::int32_t* row, const float* t, int x0, int x1, float row_t,
                                                     float cx, float cy, float cz, float rr, float least, float behind) {
  const float across = row_t * cy - cz, across_q = row_t * row_t + 1.0f;
  for (int x = x0 & ~(lanes - 1); x <= x1; x += lanes)
    for (int k = 0; k < lanes; ++k) {
      const float tk = t[x + k], qc = tk * cx + across, qq = tk * tk + across_q;
      // The centre's offset from the ray taken as a difference of nearby vectors, as the shader
      // does: c.c - (q.c)^2 / q.q would lose a small sphere far off to rounding.
      const float inverse = 1.0f / qq, along = qc * inverse;
      const float ex = cx - along * tk, ey = cy - along * row_t, ez = cz + along;
      const float h = rr - (ex * ex + ey * ey + ez * ez);
      const bool inside = (qc > 0.0f) & (h >= least);
      const float front = along - std::sqrt(std::max(h, 0.0f) * inverse) + behind;
      std::int32_t bits;
      std::memcpy(&bits, &front, sizeof bits);
      row[x + k] = inside & (bits < row[x + k]) ? bits : row[x + k];
    }
}

// A band of rows tests every sphere over its own rows, nearest first, and marks there what each
// sphere it saw covers. Marking a sphere only in the bands that saw it leaves the same depth as
// marking it everywhere: where a band did not see it, what lies there is before all of it. So
// the bands run apart, and a sphere shows where any band saw it.
RM_CLONES void test_band(const Rm_sphere_occlusion::Prepared* spheres, const std::int32_t* rows, std::size_t count,
                         int band_low, int band_high, const Rm_sphere_occlusion::Grid& g, std::vector<std::uint32_t>& seen) {
  for (std::size_t n = 0; n < count; ++n) {
    const int y0 = std::max(rows[2 * n], band_low), y1 = std::min(rows[2 * n + 1], band_high);
    if (y0 > y1) continue;
    const Rm_sphere_occlusion::Prepared& s = spheres[n];
    std::int32_t shows = 0;
    // Tile by tile: one whose farthest pixel lies before the sphere hides it there whole.
    for (int ty = y0 / tile_rows; ty <= y1 / tile_rows && !shows; ++ty)
      for (int tx = s.x0 / lanes; tx <= s.x1 / lanes && !shows; ++tx) {
        if (g.tile_far[std::size_t(ty) * std::size_t(g.tiles_x) + std::size_t(tx)] <= s.key) continue;
        std::int32_t lanes_seen[lanes] = {};
        for (int y = std::max(y0, ty * tile_rows), end = std::min(y1, ty * tile_rows + tile_rows - 1); y <= end; ++y)
          find_behind(lanes_seen, g.depth + std::size_t(y) * std::size_t(g.stride), g.column_t, tx * lanes, g.row_t[y],
                      s.cx, s.cy, s.cz, s.outer_limit, s.key);
        for (int k = 0; k < lanes; ++k) shows |= lanes_seen[k];
      }
    if (!shows) continue;
    seen.push_back(std::uint32_t(n));
    if (!(s.least > 0.0f)) continue;  // marks nothing
    const int m0 = std::max(y0, s.mark_y0), m1 = std::min(y1, s.mark_y1);
    for (int y = m0; y <= m1; ++y)
      mark_row(g.depth + std::size_t(y) * std::size_t(g.stride), g.column_t, s.mark_x0, s.mark_x1, g.row_t[y], s.cx,
               s.cy, s.cz, s.rr, s.least, s.behind);
    for (int ty = m0 / tile_rows; ty <= m1 / tile_rows; ++ty)
      for (int tx = s.mark_x0 / lanes; tx <= s.mark_x1 / lanes; ++tx)
        g.tile_far[std::size_t(ty) * std::size_t(g.tiles_x) + std::size_t(tx)] =
            farthest_of(g.depth, g.stride, tx * lanes, std::max(ty * tile_rows, band_low),
                        std::min(band_high, ty * tile_rows + tile_rows - 1));
  }
}

}  // namespace

Rm_sphere_occlusion::Rm_sphere_occlusion() = default;
Rm_sphere_occlusion::~Rm_sphere_occlusion() = default;

bool Rm_sphere_occlusion::begin(int width, int height, const RMmatrix& projection, double range_near, double range_far,
                                float slack) {
  started_ = false;
  const auto& P = projection.m;
  // w = -z, and window x, y and depth each from its own eye coordinate and z (the kit's
  // perspectives); anything else is drawn whole.
  const bool perspective = P[0][3] == 0 && P[1][3] == 0 && P[2][3] == -1 && P[3][3] == 0 && P[1][0] == 0 &&
                           P[3][0] == 0 && P[0][1] == 0 && P[3][1] == 0 && P[0][2] == 0 && P[1][2] == 0 &&
                           P[0][0] > 0 && P[1][1] > 0 && std::isfinite(P[2][0]) && std::isfinite(P[2][1]) &&
                           std::isfinite(P[2][2]) && std::isfinite(P[3][2]);
  if (!perspective || width <= 0 || height <= 0 || !(slack >= 0)) return false;
  width_ = width, height_ = height;
  scale_x_ = P[0][0], offset_x_ = P[2][0], scale_y_ = P[1][1], offset_y_ = P[2][1];
  depth_z_ = P[2][2], depth_w_ = P[3][2];
  depth_middle_ = 0.5 * (range_near + range_far), depth_half_ = 0.5 * (range_far - range_near);
  depth_scale_ = depth_half_ * std::fabs(depth_w_);
  if (!(depth_scale_ > 0)) return false;
  slack_ = slack;
  // Rows padded to whole groups of lanes, and a group more: a row loop may run past the box.
  stride_ = (width + lanes - 1) / lanes * lanes + lanes;
  column_t_.resize(std::size_t(stride_));
  row_t_.resize(std::size_t(height));
  for (int x = 0; x < stride_; ++x) column_t_[std::size_t(x)] = float(((x + 0.5) * 2.0 / width - 1.0 + offset_x_) / scale_x_);
  for (int y = 0; y < height; ++y) row_t_[std::size_t(y)] = float(((y + 0.5) * 2.0 / height - 1.0 + offset_y_) / scale_y_);
  pixel_t_ = std::max(2.0 / (width * scale_x_), 2.0 / (height * scale_y_));
  depth_.assign(std::size_t(stride_) * std::size_t(height), bits_of(std::numeric_limits<float>::infinity()));
  tile_far_.assign(std::size_t(stride_ / lanes) * std::size_t((height + tile_rows - 1) / tile_rows),
                   bits_of(std::numeric_limits<float>::infinity()));
  started_ = true;
  return true;
}

void Rm_sphere_occlusion::prepare(const float* s, std::uint32_t number, Prepared& out, std::int32_t* rows) const {
  // Not drawn: rows from 0 to -1.
  rows[0] = 0, rows[1] = -1;
  out.number = number;
  out.least = 0;
  const double cx = s[0], cy = s[1], cz = s[2], r = s[3];
  // Some more than the radius: the rounding of either pass's rays about the outline.
  const double big = 1.05 * r, w = -cz;
  const bool finite = std::isfinite(cx) && std::isfinite(cy) && std::isfinite(cz) && std::isfinite(r) && r >= 0;
  // Wholly before the eye and beyond the near plane, else shown and marking nothing.
  const double front = finite && w > big ? depth_middle_ + depth_half_ * ((cz + big) * depth_z_ + depth_w_) / -(cz + big) : -1.0;
  if (!(front >= depth_middle_ - depth_half_)) {
    out.always = true;
    return;
  }
  out.always = false;
  // The window box (x, y low, then high) of the cone of rays touching a sphere of that radius
  // about the centre: t = (c w +- radius sqrt(c^2 + w^2 - radius^2)) / (w^2 - radius^2) along each axis.
  auto window_box = [&](double radius, double box[4]) {
    const double a = w * w - radius * radius, rx = radius * std::sqrt(cx * cx + a), ry = radius * std::sqrt(cy * cy + a);
    box[0] = ((cx * w - rx) / a * scale_x_ - offset_x_ + 1.0) * 0.5 * width_;
    box[1] = ((cy * w - ry) / a * scale_y_ - offset_y_ + 1.0) * 0.5 * height_;
    box[2] = ((cx * w + rx) / a * scale_x_ - offset_x_ + 1.0) * 0.5 * width_;
    box[3] = ((cy * w + ry) / a * scale_y_ - offset_y_ + 1.0) * 0.5 * height_;
  };
  double box[4];
  window_box(big, box);
  const double x_low = box[0], y_low = box[1], x_high = box[2], y_high = box[3];
  // Wholly off the viewport: nothing of it is drawn. Else two pixels more all round (an
  // outline's share of a pixel, the rounding).
  if (x_high < -2.0 || y_high < -2.0 || x_low > width_ + 2.0 || y_low > height_ + 2.0) return;
  out.x0 = int(std::max(0.0, std::floor(x_low) - 2.0)), out.x1 = int(std::min(width_ - 1.0, std::ceil(x_high) + 2.0));
  const int y0 = int(std::max(0.0, std::floor(y_low) - 2.0)), y1 = int(std::min(height_ - 1.0, std::ceil(y_high) + 2.0));
  if (out.x0 > out.x1 || y0 > y1) return;
  rows[0] = y0, rows[1] = y1;
  out.cx = float(cx), out.cy = float(cy), out.cz = float(cz), out.rr = float(r * r);
  // Its nearest distance along -z, less the slack there (window depth varies as 1 / distance).
  const double near = w - big;
  out.key = bits_of(float(near - slack_ * near * near / depth_scale_));
  // The pixels it may draw: rays within its radius, and a pixel and a half more at its
  // distance for an outline's share of a pixel (widened by the floats' rounding).
  const double centre = cx * cx + cy * cy + cz * cz, distance = std::sqrt(centre);
  const double outer = big + 1.5 * pixel_t_ * distance, eps = std::numeric_limits<float>::epsilon();
  out.outer_limit = float(centre - outer * outer - 16.0 * eps * centre);
  // Its front where the rays pass well inside (the floats' rounding grows near the outline and
  // with the centre's distance), pushed back by that rounding and the slack at its back. Those
  // rays lie within its box at 0.95 of its radius.
  const double least = 0.1 * r * r, rounding = 32.0 * eps * distance * (1.0 + r / std::sqrt(least));
  if (!(rounding < 0.1 * r)) return;
  out.least = float(least);
  out.behind = float(rounding + slack_ * (w + r) * (w + r) / depth_scale_);
  window_box(0.95 * r, box);
  // Cut to the outer box before they become ints (near the eye plane beside the view they lie far off).
  out.mark_x0 = int(std::max(double(out.x0), std::floor(box[0] - 0.5)));
  out.mark_x1 = int(std::min(double(out.x1), std::ceil(box[2] + 0.5)));
  out.mark_y0 = int(std::max(double(y0), std::floor(box[1] - 0.5)));
  out.mark_y1 = int(std::min(double(y1), std::ceil(box[3] + 0.5)));
}

void Rm_sphere_occlusion::cull(const float* spheres, std::size_t count, std::vector<std::uint32_t>& kept) {
  if (!started_ || count == 0) return;
  // Nearest first, by the centres' depth in buckets: the order only decides how much is left out.
  float nearest = -std::numeric_limits<float>::infinity(), farthest = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < count; ++i) {
    const float z = spheres[4 * i + 2];
    if (std::isfinite(z)) nearest = std::max(nearest, z), farthest = std::min(farthest, z);
  }
  const std::size_t buckets = std::min<std::size_t>(4096, count + 1);
  bucket_.assign(buckets + 1, 0);
  const double to_bucket = nearest > farthest ? double(buckets - 1) / (double(nearest) - farthest) : 0.0;
  auto bucket_of = [&](std::size_t i) {
    const float z = spheres[4 * i + 2];
    if (!std::isfinite(z)) return std::size_t(0);
    return std::min(buckets - 1, std::size_t((double(nearest) - z) * to_bucket));
  };
  for (std::size_t i = 0; i < count; ++i) ++bucket_[bucket_of(i) + 1];
  for (std::size_t b = 1; b <= buckets; ++b) bucket_[b] += bucket_[b - 1];
  order_.resize(count);
  for (std::size_t i = 0; i < count; ++i) order_[bucket_[bucket_of(i)]++] = std::uint32_t(i);

  if (!workers_) {
    const unsigned cores = std::thread::hardware_concurrency();
    workers_ = std::make_unique<Rm_band_workers>(int(std::min(8u, std::max(1u, cores))));
  }
  const int threads = workers_->threads();
  // Each sphere's box, key and terms, in that order; parts of the list on all threads.
  prepared_.resize(count);
  rows_.resize(2 * count);
  const std::size_t piece = std::max<std::size_t>(4096, (count + std::size_t(threads) - 1) / std::size_t(threads));
  const int pieces = int((count + piece - 1) / piece);
  workers_->run(pieces, [&](int k) {
    for (std::size_t n = std::size_t(k) * piece, end = std::min(count, n + piece); n < end; ++n)
      prepare(spheres + 4 * std::size_t(order_[n]), order_[n], prepared_[n], &rows_[2 * n]);
  });
  // Bands of whole tiles, more than threads (the spheres crowd some rows), taken as threads free.
  const int tiles_y = (height_ + tile_rows - 1) / tile_rows;
  const int bands = std::max(1, std::min(tiles_y, count < 2048 ? 1 : 3 * threads));
  seen_.resize(std::size_t(bands));
  const Grid grid{depth_.data(), tile_far_.data(), column_t_.data(), row_t_.data(), stride_, stride_ / lanes};
  workers_->run(bands, [&](int band) {
    const int low = tiles_y * band / bands * tile_rows, high = std::min(height_, tiles_y * (band + 1) / bands * tile_rows) - 1;
    // Filled apart from the others' (their ends would share cache lines) and handed over once.
    std::vector<std::uint32_t> seen;
    seen.swap(seen_[std::size_t(band)]);
    seen.clear();
    test_band(prepared_.data(), rows_.data(), count, low, high, grid, seen);
    seen_[std::size_t(band)].swap(seen);
  });
  shown_.assign(count, 0);
  for (const auto& band : seen_)
    for (std::uint32_t n : band) shown_[n] = 1;
  for (std::size_t n = 0; n < count; ++n)
    if (shown_[n] || prepared_[n].always) kept.push_back(prepared_[n].number);
}
