#ifndef KM_PLATFORM_TIMER_H
#define KM_PLATFORM_TIMER_H

#include <cstdint>

// The high-resolution counter and sleep the engine's timing code is written against.
// The counter ticks at 10 MHz from the monotonic clock, so 32-bit laps stay right for minutes.
namespace platform {

// Reads the counter; false when no counter is available.
bool query_performance_counter(std::int64_t& ticks);
// Ticks per second; false when no counter is available.
bool query_performance_frequency(std::int64_t& ticks_per_second);
void sleep_ms(unsigned milliseconds);

// Replaces the counter (tests drive time by hand); null restores the monotonic clock.
using Counter_source = bool (*)(std::int64_t& ticks);
Counter_source set_counter_source(Counter_source source);

}  // namespace platform

#endif
