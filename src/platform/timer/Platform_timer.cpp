/*
 * Reads a monotonic clock in ticks of 100 nanoseconds through a replaceable counter source,
 * defaulting to CLOCK_MONOTONIC, and reports the matching fixed frequency.
 */
#include "timer/Platform_timer.h"

#include <chrono>
#include <thread>
#include <time.h>

namespace platform {

namespace {

constexpr std::int64_t ticks_per_second = 10000000;

bool monotonic_counter(std::int64_t& ticks) {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
  // Nanoseconds become 100-ns ticks: 2 s and 350 ns gives 20000003.
  ticks = static_cast<std::int64_t>(now.tv_sec) * ticks_per_second + now.tv_nsec / 100;
  return true;
}

Counter_source& source() {
  static Counter_source s = &monotonic_counter;
  return s;
}

}  // namespace

bool query_performance_counter(std::int64_t& ticks) { return source()(ticks); }

bool query_performance_frequency(std::int64_t& frequency) {
  frequency = ticks_per_second;
  return true;
}

void sleep_ms(unsigned milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

Counter_source set_counter_source(Counter_source s) {
  Counter_source previous = source();
  // A null source restores the monotonic clock; the previous one is returned for putting back.
  source() = s ? s : &monotonic_counter;
  return previous;
}

}  // namespace platform
