#ifndef KM_TESTS_HAND_CLOCK_H
#define KM_TESTS_HAND_CLOCK_H

#include "timer/Platform_timer.h"

#include <cstdint>

namespace km_test {

// While it lives, the performance counter starts where the real one stood when it was made and
// moves only by hand, and by the given ticks per read (so that what the program times is above
// zero): a test steps over the program's refresh pauses at once, however loaded the machine, and
// no pause is crossed behind its back. The real counter comes back when it goes.
class Hand_clock {
 public:
  static constexpr std::int64_t ticks_per_second = 10000000;

  explicit Hand_clock(std::int64_t ticks_per_read = 1) {
    std::int64_t now = 0;
    platform::query_performance_counter(now);
    ticks() = now;
    step() = ticks_per_read;
    previous_ = platform::set_counter_source(&read);
  }
  ~Hand_clock() { platform::set_counter_source(previous_); }
  Hand_clock(const Hand_clock&) = delete;
  Hand_clock& operator=(const Hand_clock&) = delete;

  void advance(double seconds) { ticks() += static_cast<std::int64_t>(seconds * ticks_per_second); }

 private:
  static std::int64_t& ticks() {
    static std::int64_t t = 0;
    return t;
  }
  static std::int64_t& step() {
    static std::int64_t s = 1;
    return s;
  }
  static bool read(std::int64_t& t) {
    t = ticks();
    ticks() += step();
    return true;
  }
  platform::Counter_source previous_ = nullptr;
};

}  // namespace km_test

#endif
