#ifndef KM_PLATFORM_RM_SMOOTH_EDGES_H
#define KM_PLATFORM_RM_SMOOTH_EDGES_H

// Smooth edges for lines and meshes in a buffer of one sample a pixel. What was just drawn is
// drawn once more as smoothed lines, blended over the picture: the pixels beside an outline
// take the share the line covers.
// - Lines keep their depth but write none: a line's edge blends over what lies behind it, and
//   never hides what is drawn behind it later.
// - A mesh is drawn as the lines of its faces' edges, all at the farthest depth step short of
//   the clear value, which they write: only the background takes them, each pixel once (the
//   edges of many thin faces that meet along an outline would otherwise pile up), nothing of
//   the mesh's inside, and whatever is drawn there later draws over them as if they were not
//   there.
// The context's state is left as it was.

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>

// True where the buffer drawn into has one sample a pixel (multisampled buffers smooth edges
// by themselves).
inline bool rm_single_sampled() {
  GLint sample_buffers = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &sample_buffers);
  return sample_buffers == 0;
}

// A smoothed line one pixel wide covers a pixel whose centre lies on it whole, where a face whose
// edge it is covers half: the lines along faces' edges are drawn at half their alpha.
constexpr float rm_face_edge_alpha = 0.5f;

// Calls draw() again under smoothed lines (faces: as the lines of their edges).
template <class Draw>
void rm_draw_smooth_edges(bool faces, Draw draw) {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  if (!context) return;
  GLint depth_bits = 0;
  if (faces) glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
  if (faces && depth_bits <= 0) return;
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_HINT_BIT |
               GL_VIEWPORT_BIT);
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glEnable(GL_BLEND);
  // The window's alpha stays as the clear left it.
  context->functions()->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  if (faces) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    // Not below a float's step at 1.
    const double step = std::max(1.0 / double((std::uint64_t(1) << std::min(depth_bits, 32)) - 1), 1.0 / (1 << 23));
    glDepthRange(1.0 - step, 1.0 - step);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
  } else {
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
  }
  draw();
  glPopAttrib();
}

#endif
