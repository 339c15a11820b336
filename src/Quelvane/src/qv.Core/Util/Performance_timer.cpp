/*
 * Implements the stopwatch: the constructor reads the frequency, arms it with a first lap, then
 * keeps what a second, empty lap measured as the cost to take off every later lap.
 */
#include "Util/Performance_timer.h"

#include "timer/Platform_timer.h"

namespace QV {

Performance_timer::Performance_timer()
    : calibration_overhead_(0), frequency_(0), lap_start_(0), current_(0), last_lap_(0), time_reading_(0) {
  std::int64_t f = 0;
  if (!platform::query_performance_frequency(f) || f == 0)
    throw "Hardware does not support a high-resolution performance counter.";
  frequency_ = f;
  lap();  // arms the stopwatch
  calibration_overhead_ = lap();
}

Performance_timer& Performance_timer::instance() {
  static Performance_timer timer;
  return timer;
}

std::int32_t Performance_timer::lap() {
  platform::query_performance_counter(current_);
  if (lap_start_ != 0) {
    // Unsigned 32-bit subtraction wraps modulo 2^32, so a start of 0xFFFFFFF0 and a reading of
    // 0x10 still give 0x20 ticks before the overhead is taken off.
    const std::uint32_t ticks = static_cast<std::uint32_t>(current_) -
                                static_cast<std::uint32_t>(calibration_overhead_) -
                                static_cast<std::uint32_t>(lap_start_);
    last_lap_ = static_cast<std::int32_t>(ticks);
  } else {
    lap_start_ = current_;
  }
  // Restart after our own work, so the next lap does not count it.
  platform::query_performance_counter(lap_start_);
  return last_lap_;
}

double Performance_timer::now_seconds() {
  platform::query_performance_counter(time_reading_);
  return static_cast<double>(time_reading_) / static_cast<double>(frequency_);
}

}  // namespace QV
