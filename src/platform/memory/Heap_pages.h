#ifndef KM_PLATFORM_MEMORY_HEAP_PAGES_H
#define KM_PLATFORM_MEMORY_HEAP_PAGES_H

#include <cstddef>

namespace QV {

// Lays the first `bytes` of the C heap's growth on huge pages, for a process that is about to
// fill a large heap: the software OpenGL of a model window allocates its buffers and each frame's
// work from the heap, and in small pages the first frame of a large model spent about a third of
// its time in page faults. Blocks up to 32 MB then come from the heap rather than from mappings of
// their own (which were unmapped when freed and faulted in afresh for the next), and the heap
// keeps that much when freed. Only address space is taken now; pages are still made where first
// touched. Returns the bytes laid out (0 where the system lends no huge pages or the heap could not
// grow: the heap then stays as it was).
std::size_t heap_on_huge_pages(std::size_t bytes);

}  // namespace QV

#endif
