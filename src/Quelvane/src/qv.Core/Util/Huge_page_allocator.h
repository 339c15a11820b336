#ifndef QV_UTIL_HUGE_PAGE_ALLOCATOR_H
#define QV_UTIL_HUGE_PAGE_ALLOCATOR_H

#include "memory/Mapped_pages.h"

#include <cstddef>
#include <new>

namespace QV {

// A container allocator whose arrays of a large page or more are mapped on large pages where the
// system lends them: a large array first touched in small pages costs a fault per 4 kB. Smaller
// arrays come from the heap.
template <class T>
class Huge_page_allocator {
 public:
  using value_type = T;

  Huge_page_allocator() = default;
  template <class U>
  Huge_page_allocator(const Huge_page_allocator<U>&) {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= huge_page_bytes) return static_cast<T*>(map_huge_pages(mapped_bytes(bytes)));
    return static_cast<T*>(::operator new(bytes));
  }
  void deallocate(T* p, std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= huge_page_bytes)
      unmap_pages(p, mapped_bytes(bytes));
    else
      ::operator delete(p);
  }

  template <class U>
  bool operator==(const Huge_page_allocator<U>&) const {
    return true;
  }
  template <class U>
  bool operator!=(const Huge_page_allocator<U>&) const {
    return false;
  }

 private:
  static std::size_t mapped_bytes(std::size_t bytes) {
    return (bytes + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes;
  }
};

}  // namespace QV

#endif
