#ifndef KM_PLATFORM_RM_GENERATION_H
#define KM_PLATFORM_RM_GENERATION_H

#include <cstdint>

// A counter that every change of scene data advances, so that a pipe can tell whether what it
// drew last is still current.
void rm_scene_changed();
std::uint64_t rm_scene_generation();

#endif
