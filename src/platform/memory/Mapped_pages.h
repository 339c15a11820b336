#ifndef KM_PLATFORM_MEMORY_MAPPED_PAGES_H
#define KM_PLATFORM_MEMORY_MAPPED_PAGES_H

#include <cstddef>

namespace QV {

// Memory mapped straight from the system, for pools and large arrays. In this kind of machine the
// first touch of a fresh page costs about the same whatever its size, so large regions go on huge
// pages where the system lends them. Failures throw std::bad_alloc.
constexpr std::size_t huge_page_bytes = std::size_t(2) << 20;

std::size_t page_size();

// Fresh zeroed memory of `bytes` (a multiple of the page size).
void* map_pages(std::size_t bytes);

// Fresh zeroed memory of `bytes` (a multiple of huge_page_bytes) starting on a huge-page boundary
// and marked for huge pages; where huge pages are off it is the same memory in small pages.
void* map_huge_pages(std::size_t bytes);

// Has the system fault in the fresh pages of a mapped range now, on a thread of its own, so that
// their first touch later finds them ready; what they hold is never changed. Their first touch
// may come at any time: it then waits for the page or makes it itself. unmap_pages of a range
// waits while its pages are being faulted in.
void fault_in_later(void* start, std::size_t bytes);

void unmap_pages(void* start, std::size_t bytes);

}  // namespace QV

#endif
