/*
 * Replaces the C allocation functions with wrappers that call glibc's own entry points and keep a
 * running count of usable bytes in use, plus the highest count seen. The benchmarks read both
 * through heap_in_use and heap_peak, and restart_heap_peak resets the peak so that a peak minus a
 * base taken just before gives the rise over one step.
 */
#include "Heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

// glibc's own entry points, which the functions below wrap.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<std::size_t> in_use{0};
std::atomic<std::size_t> peak{0};

// A null block passes through uncounted. compare_exchange_weak reloads seen when it fails, so the
// loop ends once the peak is at least now, even with other threads adding.
void* counted(void* p) {
  if (p == nullptr) return p;
  const std::size_t now = in_use.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  std::size_t seen = peak.load(std::memory_order_relaxed);
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
  return p;
}

void uncount(void* p) {
  if (p != nullptr) in_use.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return counted(__libc_malloc(size)); }

void* calloc(std::size_t n, std::size_t size) { return counted(__libc_calloc(n, size)); }

// The old block is uncounted first because the call may free or move it. When the call fails for a
// nonzero size, the old block is still held, so it is counted again.
void* realloc(void* p, std::size_t size) {
  uncount(p);
  void* moved = __libc_realloc(p, size);
  if (moved == nullptr && size != 0) {
    counted(p);  // the old block is still held
    return nullptr;
  }
  return counted(moved);
}

void free(void* p) {
  uncount(p);
  __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) { return counted(__libc_memalign(alignment, size)); }

void* aligned_alloc(std::size_t alignment, std::size_t size) { return counted(__libc_memalign(alignment, size)); }

// On failure, out is left untouched and ENOMEM is returned.
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = counted(p);
  return 0;
}

}  // extern "C"

namespace km_bench {

std::size_t heap_in_use() { return in_use.load(); }
std::size_t heap_peak() { return peak.load(); }
// Sets the peak to what is in use now, so a later peak minus a base read just before measures only
// what the next step adds.
void restart_heap_peak() { peak.store(in_use.load()); }

}  // namespace km_bench
