#ifndef KM_BENCH_HEAP_COUNTER_H
#define KM_BENCH_HEAP_COUNTER_H

#include <cstddef>

namespace km_bench {

// The heap bytes this program holds, counted by its own malloc family (every allocation of the
// engine, Qt and the C++ library goes through it): the bytes in use now, and the most in use
// since the last restart of the peak. Sizes are what the allocator hands out (its rounding
// included), so the figures are what the data really takes on the heap.
std::size_t heap_in_use();
std::size_t heap_peak();
// Starts a new peak at what is in use now.
void restart_heap_peak();

}  // namespace km_bench

#endif
