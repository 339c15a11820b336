#ifndef KM_PLATFORM_RM_BAND_WORKERS_H
#define KM_PLATFORM_RM_BAND_WORKERS_H
// A few threads that share one job between them and the caller: parts of a frame's work on the
// processor while the rasteriser's own threads wait for it.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class Rm_band_workers {
 public:
  // threads in all, the caller's included (at least 1); the others start on the first run.
  explicit Rm_band_workers(int threads);
  ~Rm_band_workers();
  Rm_band_workers(const Rm_band_workers&) = delete;
  Rm_band_workers& operator=(const Rm_band_workers&) = delete;
  int threads() const { return threads_; }
  // Calls job(part) once for each part from 0 to parts - 1, on the workers and the caller, and
  // returns when all have returned. job must not throw.
  void run(int parts, const std::function<void(int)>& job);

 private:
  void work();
  void take_parts();
  int threads_ = 1;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  const std::function<void(int)>* job_ = nullptr;
  int parts_ = 0, next_ = 0, finished_ = 0, busy_ = 0;
  std::uint64_t round_ = 0;
  bool stopping_ = false;
};

#endif
