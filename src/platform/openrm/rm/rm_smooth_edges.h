#ifndef KM_PLATFORM_RM_SMOOTH_EDGES_H
#define KM_PLATFORM_RM_SMOOTH_EDGES_H

// Smooth edges for lines and meshes in a buffer of one sample a pixel. What was just drawn is
// drawn once more as smoothed lines (a mesh as the lines of its faces' edges), blended over the
// picture without writing depth: along an outline the pixels beside it take the share the line
// covers, inside it the lines blend the surface's own colour over itself. Writing no depth, the
// partly covered pixels never hide what is drawn behind them later. The context's state is left
// as it was.

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <GL/gl.h>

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
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_HINT_BIT);
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glEnable(GL_BLEND);
  // The window's alpha stays as the clear left it.
  context->functions()->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  if (faces) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  draw();
  glPopAttrib();
}

#endif
