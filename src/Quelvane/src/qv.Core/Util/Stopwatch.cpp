/*
 * Measures elapsed seconds as the counter difference since the last restart divided by the
 * frequency read once in the constructor, which throws a C string when there is no counter.
 */
#include "Util/Stopwatch.h"

#include "timer/Platform_timer.h"

namespace QV {

Stopwatch::Stopwatch() {
  std::int64_t frequency = 0;
  if (!platform::query_performance_frequency(frequency) || frequency == 0)
    throw "Does not support a high-resolution performance counter.";
  frequency_ = static_cast<double>(frequency);
  restart();
}

void Stopwatch::restart() { platform::query_performance_counter(start_); }

double Stopwatch::seconds() const {
  std::int64_t now = start_;
  platform::query_performance_counter(now);
  return static_cast<double>(now - start_) / frequency_;
}

}  // namespace QV
