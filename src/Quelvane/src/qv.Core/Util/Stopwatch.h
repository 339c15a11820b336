#ifndef QV_UTIL_STOPWATCH_H
#define QV_UTIL_STOPWATCH_H

#include <cstdint>

namespace QV {

// Seconds since a start on the platform's monotonic high-resolution counter, so that a change of
// the wall clock during a run never shows in its duration.
class Stopwatch {
 public:
  // Starts at once. Throws the C string "Does not support a high-resolution performance
  // counter." when there is no counter.
  Stopwatch();
  void restart();
  double seconds() const;

 private:
  double frequency_ = 1;
  std::int64_t start_ = 0;
};

}  // namespace QV

#endif
