#ifndef KM_TEST_RANDOM_ROTATION_H
#define KM_TEST_RANDOM_ROTATION_H

#include <array>
#include <cmath>
#include <random>

namespace km_test {

using Rotation = std::array<std::array<double, 3>, 3>;

// A uniformly random rotation: the matrix of a random unit quaternion (four deviates of the
// standard normal distribution, normalised). The caller keeps the generator and the distribution,
// so that boxes of molecules in random orientations are the same on every run.
inline Rotation random_rotation(std::mt19937& random, std::normal_distribution<double>& gauss) {
  double q[4] = {gauss(random), gauss(random), gauss(random), gauss(random)};
  const double norm = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  for (double& c : q) c /= norm;
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  return {{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
           {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
           {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}}};
}

}  // namespace km_test

#endif
