#ifndef KM_TESTS_SCENE_DRAWING_H
#define KM_TESTS_SCENE_DRAWING_H

#include <gtest/gtest.h>

struct RMnode;

namespace km_test {

// Whether two scene nodes draw the same: name, whether each hangs under a parent, line width and
// style, and every primitive's kind, tessellation, vertices, normals, colours and radii, bit for
// bit. Two null nodes draw the same (nothing).
testing::AssertionResult same_drawing(const RMnode* a, const RMnode* b);

}  // namespace km_test

#endif
