#ifndef KM_PLATFORM_MEMORY_FREED_MEMORY_H
#define KM_PLATFORM_MEMORY_FREED_MEMORY_H

#include <cstddef>

namespace QV {

// Gives back to the system the memory that objects freed since left unused: the chunks of the
// block pools that hold no object any more and the free pages of the C heap, which otherwise stay
// with the process (once a 3D view exists the heap keeps half a gigabyte it freed, for the
// frames). For after a model closes, when its objects have gone. Returns the bytes the pools gave
// back.
std::size_t release_freed_memory();

}  // namespace QV

#endif
