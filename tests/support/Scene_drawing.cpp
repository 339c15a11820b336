/*
 * Compares two scene nodes for test assertions and stops at the first difference, naming it in the
 * failure message. Node-level properties are checked first, then each primitive's arrays in turn,
 * through a helper that compares the raw bytes.
 */
#include "support/Scene_drawing.h"

#include "rm/rm.h"
#include "rm/rm_scene_data.h"

#include <cstring>

namespace km_test {

namespace {

template <class Array>
bool same_data(const Array& a, const Array& b) {
  // Equal means equal length and identical bits, so 0.0 and -0.0 differ. Empty arrays never reach
  // memcmp, so an empty array's data pointer is never passed to it.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
}

}  // namespace

testing::AssertionResult same_drawing(const RMnode* a, const RMnode* b) {
  // A null on either side matches only when both are null.
  if (!a || !b) {
    if (a == b) return testing::AssertionSuccess();
    return testing::AssertionFailure() << (a ? "only the first" : "only the second") << " has a node";
  }
  if (a->name != b->name) return testing::AssertionFailure() << "names " << a->name << " and " << b->name;
  if ((a->parent != nullptr) != (b->parent != nullptr))
    return testing::AssertionFailure() << "only one of them hangs in its scene";
  // The outputs start at zero so that both sides hold the same starting value before the getters
  // fill them.
  RMenum width_a = 0, width_b = 0, style_a = 0, style_b = 0;
  rmNodeGetLineWidth(a, &width_a);
  rmNodeGetLineWidth(b, &width_b);
  rmNodeGetLineStyle(a, &style_a);
  rmNodeGetLineStyle(b, &style_b);
  if (width_a != width_b || style_a != style_b) return testing::AssertionFailure() << "line width or style";
  // Primitives are matched by position, so the same primitives in another order fail.
  if (a->primitives.size() != b->primitives.size()) return testing::AssertionFailure() << "primitive counts";
  for (std::size_t i = 0; i < a->primitives.size(); ++i) {
    const RMprimitive &p = *a->primitives[i], &q = *b->primitives[i];
    if (p.kind != q.kind || p.model_flag != q.model_flag)
      return testing::AssertionFailure() << "primitive " << i << ": kind or tessellation";
    if (!same_data(p.vertices, q.vertices)) return testing::AssertionFailure() << "primitive " << i << ": vertices";
    if (!same_data(p.normals, q.normals)) return testing::AssertionFailure() << "primitive " << i << ": normals";
    if (!same_data(p.colours, q.colours)) return testing::AssertionFailure() << "primitive " << i << ": colours";
    if (!same_data(p.radii, q.radii)) return testing::AssertionFailure() << "primitive " << i << ": radii";
  }
  return testing::AssertionSuccess();
}

}  // namespace km_test
