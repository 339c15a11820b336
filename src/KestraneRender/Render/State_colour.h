#ifndef QV_RENDER_STATE_COLOUR_H
#define QV_RENDER_STATE_COLOUR_H

#include "rm/rm.h"

namespace QV {

// The drawn colour of an atom or bond end from its style colour: a frozen one is pale blue, then
// a selected one darkened toward purple, then a picked one lightened. Alpha stays.
inline RMcolor4D state_colour(RMcolor4D c, bool frozen, bool selected, bool picked) {
  if (frozen) c.r = 0.85f, c.g = 0.99f, c.b = 1.0f;
  if (selected) c.r *= 0.6f, c.g *= 0.25f, c.b *= 0.6f;
  if (picked) {
    c.r = c.r * 0.5f + 0.4f;
    c.g = c.g * 0.5f + 0.4f;
    c.b = c.b * 0.5f + 0.3f;
  }
  return c;
}

}  // namespace QV

#endif
