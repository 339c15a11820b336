/*
 * Compares the address space still free with the view reserve and, when it is short, writes a
 * message for the user with the free and total megabytes.
 */
#include "View_memory.h"

#include "memory/Address_space.h"

#include <cstdio>

namespace QV {

bool memory_short_for_views(Text& why) {
  std::size_t left = 0, limit = 0;
  // If the free space cannot be read, memory is reported as not short, so views are not blocked.
  if (!address_space_left(left, limit)) return false;
  const double mb = 1024.0 * 1024.0;
  // With 64 MB reserved, 40 MB free counts as short and 100 MB does not.
  if (double(left) >= view_memory_reserve_mb * mb) return false;
  char text[256];
  std::snprintf(text, sizeof text,
                "Not enough memory is left for a 3D view: %.0f MB of the %.0f MB this program may use are free. "
                "Close a model to give memory back.",
                double(left) / mb, double(limit) / mb);
  why = text;
  return true;
}

}  // namespace QV
