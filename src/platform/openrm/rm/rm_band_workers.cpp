// Threads sharing a job part by part with the caller.

#include "rm_band_workers.h"

#include <algorithm>

Rm_band_workers::Rm_band_workers(int threads) : threads_(std::max(1, threads)) {}

Rm_band_workers::~Rm_band_workers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void Rm_band_workers::run(int parts, const std::function<void(int)>& job) {
  if (parts <= 0) return;
  if (threads_ == 1 || parts == 1) {
    for (int part = 0; part < parts; ++part) job(part);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Started on first use: a view that never needs them costs no threads.
    if (workers_.empty())
      for (int k = 1; k < threads_; ++k) workers_.emplace_back([this] { work(); });
    job_ = &job;
    parts_ = parts;
    next_ = finished_ = 0;
    ++round_;
  }
  start_.notify_all();
  take_parts();
  std::unique_lock<std::mutex> lock(mutex_);
  // Every part done, and no worker still inside this round (the job dies with the caller's frame).
  done_.wait(lock, [this] { return finished_ == parts_ && busy_ == 0; });
  job_ = nullptr;
}

void Rm_band_workers::take_parts() {
  std::unique_lock<std::mutex> lock(mutex_);
  ++busy_;
  while (next_ < parts_) {
    const int part = next_++;
    const std::function<void(int)>& job = *job_;
    lock.unlock();
    job(part);
    lock.lock();
    ++finished_;
  }
  --busy_;
  if (finished_ == parts_ && busy_ == 0) done_.notify_all();
}

void Rm_band_workers::work() {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      start_.wait(lock, [&] { return stopping_ || (round_ != seen && job_ != nullptr); });
      if (stopping_) return;
      seen = round_;
    }
    take_parts();
  }
}
