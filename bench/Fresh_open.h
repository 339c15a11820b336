#ifndef KM_BENCH_FRESH_OPEN_H
#define KM_BENCH_FRESH_OPEN_H

#include <cstdio>
#include <string>

namespace km_bench {

// What an open in a process of its own (km_open_fresh) reported: the counts, the times of the
// open and of the detection after it (elapsed and processor time), and the process's resident
// memory before the open, after each step and at its peak.
struct Fresh_open {
  int atoms = 0, bonds = 0, molecules = 0;
  double open_s = 0, detect_s = 0, base_rss = 0, open_rss = 0, detect_rss = 0, peak_rss = 0;
  double open_cpu_s = 0, detect_cpu_s = 0;
};

// Opens the file in a fresh process, with the program root given; false when the process could
// not run or said nothing.
inline bool open_in_fresh_process(const std::string& root, const std::string& path, Fresh_open& r) {
  const std::string command = std::string("'") + KM_OPEN_FRESH + "' '" + root + "' '" + path + "'";
  std::FILE* child = popen(command.c_str(), "r");
  if (!child) return false;
  const int read = std::fscanf(child,
                               "atoms=%d bonds=%d molecules=%d open_s=%lf detect_s=%lf base_rss=%lf open_rss=%lf "
                               "detect_rss=%lf peak_rss=%lf open_cpu_s=%lf detect_cpu_s=%lf",
                               &r.atoms, &r.bonds, &r.molecules, &r.open_s, &r.detect_s, &r.base_rss, &r.open_rss,
                               &r.detect_rss, &r.peak_rss, &r.open_cpu_s, &r.detect_cpu_s);
  return pclose(child) == 0 && read == 11;
}

}  // namespace km_bench

#endif
