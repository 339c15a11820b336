#include "memory/Heap_pages.h"

#include "memory/Mapped_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace QV {

std::size_t heap_on_huge_pages(std::size_t bytes) {
#if defined(MADV_HUGEPAGE) && defined(M_TOP_PAD)
  constexpr int largest_heap_block = 32 << 20;  // the C library's upper limit
  constexpr int usual_top_pad = 128 << 10;
  if (bytes < 2 * huge_page_bytes || bytes > (std::size_t(1) << 30)) return 0;
  if (mallopt(M_MMAP_THRESHOLD, largest_heap_block) == 0) return 0;
  // Kept when freed; a top above it, once the model that needed it goes, is given back.
  mallopt(M_TRIM_THRESHOLD, int(bytes) + largest_heap_block);
  // The heap grows by the whole reserve at once: one block larger than the heap's free top,
  // taken with that much padding above it.
  mallopt(M_TOP_PAD, int(bytes));
  void* probe = std::malloc(std::size_t(4) << 20);
  mallopt(M_TOP_PAD, usual_top_pad);
  if (!probe) return 0;
  const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const auto from = reinterpret_cast<std::uintptr_t>(probe);
  std::free(probe);
  if (top == std::uintptr_t(-1) || top <= from) return 0;
  const std::uintptr_t start = (from + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes;
  const std::uintptr_t end = top / huge_page_bytes * huge_page_bytes;
  if (end <= start || madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) != 0) return 0;
  return end - start;
#else
  (void)bytes;
  return 0;
#endif
}

}  // namespace QV
