#include "allocation/Failing_allocation.h"

#include <cstdlib>
#include <new>

namespace {

// One test thread arms the failure at a time.
bool armed = false;
bool has_failed = false;
int remaining = 0;
std::size_t smallest = 0;

bool fails(std::size_t size) {
  if (!armed || has_failed || size < smallest) return false;
  has_failed = --remaining == 0;
  return has_failed;
}

}  // namespace

namespace km_test {

Failing_allocation::Failing_allocation(int n, std::size_t bytes) {
  remaining = n;
  smallest = bytes;
  has_failed = false;
  armed = n > 0;
}

Failing_allocation::~Failing_allocation() { armed = false; }

bool Failing_allocation::failed() const { return has_failed; }

}  // namespace km_test

// The replaceable allocation functions of the whole program; operator new[] and the nothrow
// forms come through this one.
void* operator new(std::size_t size) {
  if (fails(size)) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
