#include "Util/Large_buffer.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace QV {

namespace {

constexpr std::size_t large_page = std::size_t(2) << 20;

}  // namespace

Large_buffer::Large_buffer(std::size_t bytes) {
#if defined(__linux__)
  if (bytes >= large_page) {
    // One large page more than asked, so that the buffer can start on a large-page boundary.
    mapped_ = (bytes + large_page - 1) / large_page * large_page + large_page;
    void* mapping = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    mapping_ = mapping;
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(mapping) + large_page - 1) / large_page * large_page;
    data_ = reinterpret_cast<void*>(start);
    // Only advice: without large pages the buffer is the same, in small pages.
    madvise(data_, mapped_ - large_page, MADV_HUGEPAGE);
    return;
  }
#endif
  data_ = ::operator new(bytes == 0 ? 1 : bytes);
}

Large_buffer::~Large_buffer() {
#if defined(__linux__)
  if (mapping_ != nullptr) {
    munmap(mapping_, mapped_);
    return;
  }
#endif
  ::operator delete(data_);
}

}  // namespace QV
