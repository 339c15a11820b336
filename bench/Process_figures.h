#ifndef KM_BENCH_PROCESS_FIGURES_H
#define KM_BENCH_PROCESS_FIGURES_H

// What the fresh-process benchmark programs report of themselves.
#include <cstdio>
#include <cstring>
#include <ctime>

namespace km_bench {

// The processor time the process has used, in seconds: a loaded machine inflates it less than
// the elapsed time.
inline double processor_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A "kB" line of /proc/self/status (VmRSS, VmHWM) in bytes; 0 when there is none.
inline double status_bytes(const char* key) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  const std::size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
      std::sscanf(line + n + 1, "%lf", &kb);
      break;
    }
  std::fclose(f);
  return kb * 1024;
}

}  // namespace km_bench

#endif
