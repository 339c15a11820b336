#include "memory/Mapped_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace QV {

namespace {

bool on_huge_boundary(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % huge_page_bytes == 0; }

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

void unmap_pages(void* start, std::size_t bytes) { munmap(start, bytes); }

}  // namespace QV
