#include "memory/Mapped_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

namespace QV {

namespace {

bool on_huge_boundary(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % huge_page_bytes == 0; }

// One thread faults in the ranges handed to it, in turn. It lives as long as the process.
class Page_warmer {
 public:
  static Page_warmer& instance() {
    static Page_warmer* const warmer = new Page_warmer;
    return *warmer;
  }

  void add(char* start, std::size_t bytes) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!started_) {
      started_ = true;
      std::thread([this] { run(); }).detach();
    }
    waiting_.push_back({start, bytes});
    work_.notify_one();
  }

  // A range about to be unmapped: not faulted in any more, nor while the system maps it to others.
  void forget(char* start, std::size_t bytes) {
    std::unique_lock<std::mutex> hold(lock_);
    for (auto r = waiting_.begin(); r != waiting_.end();)
      r = overlaps(*r, start, bytes) ? waiting_.erase(r) : r + 1;
    done_.wait(hold, [&] { return !overlaps(busy_, start, bytes); });
  }

 private:
  struct Range {
    char* start;
    std::size_t bytes;
  };
  static bool overlaps(const Range& r, const char* start, std::size_t bytes) {
    return r.bytes > 0 && r.start < start + bytes && start < r.start + r.bytes;
  }

  void run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      work_.wait(hold, [&] { return !waiting_.empty(); });
      busy_ = waiting_.front();
      waiting_.pop_front();
      hold.unlock();
#ifdef MADV_POPULATE_WRITE
      // Older systems refuse it: the pages are then faulted in where first touched, as before.
      madvise(busy_.start, busy_.bytes, MADV_POPULATE_WRITE);
#endif
      hold.lock();
      busy_ = {nullptr, 0};
      done_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable work_, done_;
  std::deque<Range> waiting_;
  Range busy_{nullptr, 0};
  bool started_ = false;
};

}  // namespace

std::size_t page_size() {
  static const std::size_t size = [] {
    const long p = sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<std::size_t>(p) : std::size_t(4096);
  }();
  return size;
}

void* map_pages(std::size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return p;
}

// The system usually places a mapping of a huge page's size on a huge-page boundary itself; when
// not, a wider mapping is trimmed to the aligned part.
void* map_huge_pages(std::size_t bytes) {
  void* start = map_pages(bytes);
  if (!on_huge_boundary(start)) {
    munmap(start, bytes);
    const std::size_t span = bytes + huge_page_bytes;
    char* wide = static_cast<char*>(map_pages(span));
    const std::size_t lead = (huge_page_bytes - reinterpret_cast<std::uintptr_t>(wide) % huge_page_bytes) % huge_page_bytes;
    start = wide + lead;
    if (lead > 0) munmap(wide, lead);
    munmap(static_cast<char*>(start) + bytes, span - lead - bytes);
  }
#ifdef MADV_HUGEPAGE
  // Only a hint: the result does not matter.
  madvise(start, bytes, MADV_HUGEPAGE);
#endif
  return start;
}

void fault_in_later(void* start, std::size_t bytes) { Page_warmer::instance().add(static_cast<char*>(start), bytes); }

void unmap_pages(void* start, std::size_t bytes) {
  Page_warmer::instance().forget(static_cast<char*>(start), bytes);
  munmap(start, bytes);
}

}  // namespace QV
