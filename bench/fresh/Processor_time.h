#ifndef KM_BENCH_PROCESSOR_TIME_H
#define KM_BENCH_PROCESSOR_TIME_H

#include <ctime>

namespace km_bench {

// The processor time the process has used, in seconds: a loaded machine inflates it less than
// the elapsed time.
inline double processor_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace km_bench

#endif
