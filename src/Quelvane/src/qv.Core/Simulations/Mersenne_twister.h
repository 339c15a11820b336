#ifndef QV_SIMULATIONS_MERSENNE_TWISTER_H
#define QV_SIMULATIONS_MERSENNE_TWISTER_H

#include <cstdint>

namespace QV {

// The 32-bit Mersenne Twister MT19937 of Matsumoto and Nishimura: the standard seeding, the
// standard recurrence and tempering, so that a seed gives the published sequence. The whole state
// is regenerated at seeding and whenever its 624 words are used up.
class Mersenne_twister {
 public:
  static constexpr int state_size = 624;

  explicit Mersenne_twister(std::uint32_t seed);

  // The next 32-bit output.
  std::uint32_t next() {
    if (left_ == 0) regenerate();
    std::uint32_t y = state_[state_size - left_--];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
  }
  // An output over 2^32 - 1: in [0, 1], both ends possible.
  double uniform() { return next() * (1.0 / 4294967295.0); }
  // A standard normal number by the polar method from two uniform numbers; the second normal
  // number of the pair is not kept.
  double normal();

 private:
  void regenerate();

  std::uint32_t state_[state_size];
  int left_;
};

}  // namespace QV

#endif
