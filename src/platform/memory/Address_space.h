#ifndef KM_PLATFORM_MEMORY_ADDRESS_SPACE_H
#define KM_PLATFORM_MEMORY_ADDRESS_SPACE_H

#include <cstddef>

namespace QV {

// The address space the process may still map under its limit (ulimit -v), in bytes, and the
// limit itself; none (false) where the process has no such limit or the system does not tell.
// The software OpenGL does not survive every allocation that fails near that limit.
bool address_space_left(std::size_t& left, std::size_t& limit);

}  // namespace QV

#endif
