#ifndef KM_TESTS_ALLOCATION_FAILING_ALLOCATION_H
#define KM_TESTS_ALLOCATION_FAILING_ALLOCATION_H

#include <cstddef>

namespace km_test {

// While it lives, the n-th allocation of at least `bytes` bytes made through operator new fails
// with std::bad_alloc, as it would when memory runs out; every other allocation succeeds. The
// allocation functions of this test program are replaced for it (Failing_allocation.cpp).
class Failing_allocation {
 public:
  Failing_allocation(int n, std::size_t bytes);
  ~Failing_allocation();
  Failing_allocation(const Failing_allocation&) = delete;
  Failing_allocation& operator=(const Failing_allocation&) = delete;

  // Whether the allocation has failed yet.
  bool failed() const;
};

}  // namespace km_test

#endif
