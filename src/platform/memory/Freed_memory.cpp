/*
 * Empties every block pool's unused chunks, then on glibc trims the C heap; only the pools' bytes
 * are returned.
 */
#include "memory/Freed_memory.h"

#include "memory/Block_pool.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace QV {

std::size_t release_freed_memory() {
  const std::size_t pools = Block_pool::release_free_chunks_of_all();
#if defined(__GLIBC__)
  // A pad of 0 keeps no spare top; the heap's release is not counted in the result.
  malloc_trim(0);
#endif
  return pools;
}

}  // namespace QV
