#ifndef QV_UTIL_PERFORMANCE_TIMER_H
#define QV_UTIL_PERFORMANCE_TIMER_H

#include <cstdint>

namespace QV {

// A stopwatch over the platform's high-resolution counter. Laps are counted in 32 bits, so they
// stay right across a wrap of the counter's low word for intervals under 2^31 ticks.
class Performance_timer {
 public:
  // Reads the frequency and measures what one lap call costs. Throws the C string
  // "Hardware does not support a high-resolution performance counter." when there is no counter.
  Performance_timer();

  // The process-wide stopwatch, started on first use.
  static Performance_timer& instance();

  // Ticks since the previous lap, less the cost of a lap call; restarts the stopwatch.
  std::int32_t lap();
  // The counter reading in seconds.
  double now_seconds();
  // Counter ticks per second.
  int frequency() const { return static_cast<int>(frequency_); }

 private:
  std::int32_t calibration_overhead_;
  std::int64_t frequency_;
  std::int64_t lap_start_;
  std::int64_t current_;
  std::int32_t last_lap_;
  std::int64_t time_reading_;
};

}  // namespace QV

#endif
