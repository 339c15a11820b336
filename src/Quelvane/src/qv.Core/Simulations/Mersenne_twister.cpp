/*
 * Seeds the generator, regenerates its whole state in bulk, and draws normal numbers by the polar
 * method. next() in the header consumes the regenerated words in order and calls regenerate when
 * left_ reaches zero.
 */
#include "Simulations/Mersenne_twister.h"

#include <cmath>

namespace QV {

Mersenne_twister::Mersenne_twister(std::uint32_t seed) {
  state_[0] = seed;
  for (int i = 1; i < state_size; ++i)
    state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
  // Regenerating at once sets left_ to the full state size, so the first next() reads word 0 of a
  // fresh state.
  regenerate();
}

void Mersenne_twister::regenerate() {
  const int m = 397;
  auto twist = [](std::uint32_t upper, std::uint32_t lower, std::uint32_t far) {
    const std::uint32_t y = (upper & 0x80000000u) | (lower & 0x7fffffffu);
    return far ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
  };
  int i = 0;
  for (; i < state_size - m; ++i) state_[i] = twist(state_[i], state_[i + 1], state_[i + m]);
  for (; i < state_size - 1; ++i) state_[i] = twist(state_[i], state_[i + 1], state_[i + m - state_size]);
  // The last word takes its lower bits from word 0, wrapping around the state.
  state_[state_size - 1] = twist(state_[state_size - 1], state_[0], state_[m - 1]);
  left_ = state_size;
}

double Mersenne_twister::normal() {
  double p, s;
  do {
    // uniform() lies in [0, 1], so p and q lie in [-1, 1].
    p = 2 * uniform() - 1;
    const double q = 2 * uniform() - 1;
    s = p * p + q * q;
  } while (s >= 1 || s == 0);
  return p * std::sqrt(-2 * std::log(s) / s);
}

}  // namespace QV
