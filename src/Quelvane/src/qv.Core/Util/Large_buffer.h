#ifndef QV_UTIL_LARGE_BUFFER_H
#define QV_UTIL_LARGE_BUFFER_H

#include <cstddef>

namespace QV {

// Uninitialised memory for a large temporary array (a search's records over a million atoms),
// of 2 MB pages where the system lends them. The first touch of fresh memory costs about the same
// per page whatever its size, so a large array in small pages costs many times what it does in
// large ones. Buffers under one large page come from the heap. A buffer that can not be had fails
// with std::bad_alloc.
class Large_buffer {
 public:
  explicit Large_buffer(std::size_t bytes);
  ~Large_buffer();
  Large_buffer(const Large_buffer&) = delete;
  Large_buffer& operator=(const Large_buffer&) = delete;

  // Aligned for any type; bytes long.
  void* data() const { return data_; }

 private:
  void* data_ = nullptr;
  void* mapping_ = nullptr;  // null when the buffer is on the heap
  std::size_t mapped_ = 0;
};

}  // namespace QV

#endif
