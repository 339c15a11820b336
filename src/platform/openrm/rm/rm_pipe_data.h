#ifndef KM_PLATFORM_RM_PIPE_DATA_H
#define KM_PLATFORM_RM_PIPE_DATA_H

#include "rm.h"

#include <cstdint>
#include <QMetaObject>

#include <memory>

class QOpenGLContext;
class QSurface;
class Rm_gl_cache;
class Rm_impostors;
struct Rm_walk_plan;

struct RMpipe {
  RMenum target = RM_PIPE_NOPLATFORM;
  RMenum processing = RM_PIPE_SERIAL;
  void (*swap)(const RMpipe*) = nullptr;
  QOpenGLContext* context = nullptr;  // bound context (set, or adopted at make-current)
  bool adopt_context = true;          // no context given: take the current one
  QSurface* surface = nullptr;
  int width = 0;
  int height = 0;
  bool display_lists = false;
  bool open = true;
  std::unique_ptr<Rm_gl_cache> cache;     // shared tessellations in the bound context
  std::unique_ptr<Rm_impostors> impostors;  // shaders and batched geometry in the bound context
  // The nodes a frame enters while the impostors' batches hold, found by the last frame that
  // entered every node.
  std::unique_ptr<Rm_walk_plan> walk_plan;
  bool impostors_on = true;
  bool depth_pass_on = true;
  QMetaObject::Connection context_watch;  // forgets the context (and its buffers) when it goes

  // Binds a context (null unbinds), dropping what belonged to the previous one.
  void bind_context(QOpenGLContext* c);
  // Deletes the GL objects of the bound context (it must be current) and forgets them.
  void release_gl();

  RMpipe();
  ~RMpipe();
};

#endif
