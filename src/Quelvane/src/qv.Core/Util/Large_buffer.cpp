/*
 * Holds a raw buffer that is mapped on large pages when it is one large page or more, and
 * otherwise comes from the heap.
 */
#include "Util/Large_buffer.h"

#include <new>

#include "memory/Mapped_pages.h"

namespace QV {

Large_buffer::Large_buffer(std::size_t bytes) {
  if (bytes >= huge_page_bytes) {
    // Rounds up to whole large pages: a request of one and a half pages maps two.
    mapped_ = (bytes + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes;
    mapping_ = map_huge_pages(mapped_);
    data_ = mapping_;
    return;
  }
  // A zero size still asks for one byte.
  data_ = ::operator new(bytes == 0 ? 1 : bytes);
}

Large_buffer::~Large_buffer() {
  if (mapping_ != nullptr) {
    unmap_pages(mapping_, mapped_);
    return;
  }
  ::operator delete(data_);
}

}  // namespace QV
