// Which spheres the processor leaves out of a frame's passes, against ray casting every pixel.
#include <rm/rm.h>
#include <rm/rm_band_workers.h>
#include <rm/rm_sphere_occlusion.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace {

constexpr int width = 120, height = 90;
constexpr double near_plane = 1, far_plane = 200;

// A perspective of 45 degrees high, points as rows (p' = p m).
RMmatrix perspective() {
  RMmatrix p{};
  const double f = 1.0 / std::tan(0.5 * 45.0 * 3.141592653589793 / 180.0);
  p.m[0][0] = float(f * height / width);
  p.m[1][1] = float(f);
  p.m[2][2] = float((far_plane + near_plane) / (near_plane - far_plane));
  p.m[2][3] = -1;
  p.m[3][2] = float(2 * far_plane * near_plane / (near_plane - far_plane));
  return p;
}

std::set<std::uint32_t> kept_of(const std::vector<float>& spheres, const RMmatrix& projection = perspective()) {
  Rm_sphere_occlusion occlusion;
  std::vector<std::uint32_t> kept;
  // A depth buffer of 24 bits: four of its steps of slack.
  if (!occlusion.begin(width, height, projection, 0, 1, 4.0f / 16777215.0f)) {
    for (std::uint32_t i = 0; i < spheres.size() / 4; ++i) kept.push_back(i);
  } else {
    occlusion.cull(spheres.data(), spheres.size() / 4, kept);
  }
  return {kept.begin(), kept.end()};
}

// The spheres nearest the eye at some pixel centre, by ray casting every pixel.
std::set<std::uint32_t> seen_by_rays(const std::vector<float>& spheres) {
  const RMmatrix p = perspective();
  std::set<std::uint32_t> seen;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double q[3] = {((x + 0.5) * 2.0 / width - 1.0) / p.m[0][0], ((y + 0.5) * 2.0 / height - 1.0) / p.m[1][1], -1.0};
      const double qq = q[0] * q[0] + q[1] * q[1] + q[2] * q[2];
      double best = std::numeric_limits<double>::infinity();
      std::uint32_t owner = 0;
      for (std::size_t i = 0; i < spheres.size() / 4; ++i) {
        const float* s = &spheres[4 * i];
        const double b = (q[0] * s[0] + q[1] * s[1] + q[2] * s[2]) / qq;
        const double e[3] = {s[0] - b * q[0], s[1] - b * q[1], s[2] - b * q[2]};
        const double h = double(s[3]) * s[3] - (e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
        if (h < 0) continue;
        const double t = b - std::sqrt(h / qq);
        if (t > 0 && t < best) best = t, owner = std::uint32_t(i);
      }
      if (best < std::numeric_limits<double>::infinity()) seen.insert(owner);
    }
  return seen;
}

TEST(Sphere_occlusion, a_sphere_is_left_out_only_where_others_hide_it_whole) {
  // Eye space: the eye at the origin looking down -z. A large sphere in front, then the case.
  struct Case {
    const char* what;
    float x, y, z, r;
    bool kept;
  };
  const Case cases[] = {
      {"straight behind", 0, 0, -30, 1, false},
      {"just behind, its front a little behind the front one's", 0, 0, -23.2f, 2, false},
      {"behind, its rim beside the front one", 4.2f, 0, -30, 1, true},
      {"in front", 0, 0, -12, 0.5f, true},
      {"through the near plane", 0, 0, -1.2f, 0.5f, true},
      {"around the eye", 0, 0, 0, 3, true},
      {"off the window", 60, 0, -30, 1, false},
      {"not a number", std::nanf(""), 0, -30, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> spheres = {0, 0, -20, 3, c.x, c.y, c.z, c.r};
    const std::set<std::uint32_t> kept = kept_of(spheres);
    EXPECT_EQ(kept.count(0), 1u);
    EXPECT_EQ(kept.count(1), c.kept ? 1u : 0u);
  }
}

TEST(Sphere_occlusion, every_sphere_a_ray_meets_first_is_kept_and_most_behind_are_not) {
  // A box of spheres, many deep, at random: some thousands, so that the bands run on threads.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> across(-9, 9), deep(-60, -30), radius(0.6f, 1.4f);
  std::vector<float> spheres;
  for (int i = 0; i < 6000; ++i) spheres.insert(spheres.end(), {across(random), across(random), deep(random), radius(random)});
  const std::set<std::uint32_t> kept = kept_of(spheres), seen = seen_by_rays(spheres);
  for (std::uint32_t i : seen) EXPECT_EQ(kept.count(i), 1u) << "sphere " << i << " shows but was left out";
  EXPECT_GT(seen.size(), 100u);
  EXPECT_LT(kept.size(), spheres.size() / 4 / 3) << "few left out";
  // Given in the other order (the order they are tested in differs among spheres of about one
  // depth), still none that shows is left out.
  std::vector<float> reversed;
  for (std::size_t i = spheres.size() / 4; i-- > 0;) reversed.insert(reversed.end(), &spheres[4 * i], &spheres[4 * i + 4]);
  std::set<std::uint32_t> again;
  for (std::uint32_t i : kept_of(reversed)) again.insert(std::uint32_t(spheres.size() / 4 - 1 - i));
  for (std::uint32_t i : seen) EXPECT_EQ(again.count(i), 1u) << "sphere " << i << " shows but was left out";
}

TEST(Sphere_occlusion, a_projection_it_can_not_follow_keeps_every_sphere) {
  RMmatrix orthographic{};
  orthographic.m[0][0] = orthographic.m[1][1] = 0.1f;
  orthographic.m[2][2] = -0.01f;
  orthographic.m[3][3] = 1;
  const std::vector<float> spheres = {0, 0, -20, 3, 0, 0, -30, 1};
  EXPECT_EQ(kept_of(spheres, orthographic).size(), 2u);
}

TEST(Band_workers, every_part_runs_once_whatever_the_threads) {
  for (int threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    Rm_band_workers workers(threads);
    for (int round = 0; round < 50; ++round) {
      const int parts = 1 + round % 13;
      std::vector<std::atomic<int>> calls(static_cast<std::size_t>(parts));
      for (auto& c : calls) c = 0;
      workers.run(parts, [&](int part) { ++calls[std::size_t(part)]; });
      for (int part = 0; part < parts; ++part) EXPECT_EQ(calls[std::size_t(part)].load(), 1) << "part " << part;
    }
  }
}

}  // namespace
