#ifndef KESTRANE_VIEW_MEMORY_H
#define KESTRANE_VIEW_MEMORY_H

#include "Util/Text.h"

namespace QV {

// Whether the process is too near its memory limit (ulimit -v) for a new 3D view or a frame:
// the software OpenGL under the views does not survive every allocation that fails there (a
// small model's first frame, with a large model's failed frame having left a few megabytes, ended
// the program). Where it is, why says so in the user's words.
bool memory_short_for_views(Text& why);

// The address space a view's frame may need beyond what the process holds: a small model's
// window and first frame took well under a megabyte more once the first view had started the
// GL's threads, a frame of a large model hundreds.
constexpr double view_memory_reserve_mb = 64;

}  // namespace QV

#endif
