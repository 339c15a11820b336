// The render pipe: binds to the OpenGL context Qt makes current and keeps the window size.

#include "rm_gl_cache.h"
#include "rm_impostors.h"
#include "rm_pipe_data.h"
#include "rm_view.h"

#include "memory/Heap_pages.h"

#include <QOpenGLContext>
#include <QSurface>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A frame allocates and frees a few large blocks (Mesa's vertex and bin buffers). When they lie
// at the top of the heap, glibc gives their pages back after each frame and the next frame faults
// them in again: every frame of such a scene took two to three times as long (under Mesa's
// software renderer), depending only on what happened to be allocated before it. The freed top
// of the heap is kept instead, for every pipe of the process. The first frame of a large model
// faults in over a hundred megabytes of Mesa's heap blocks: the heap's next half gigabyte is laid
// on huge pages, which took a third off the first frame of 100 000 waters (and, from the Open
// dialog's Return until the picture was on the screen, half the processor time for 100 000 waters
// and a third for 1tii.pdb, against the heap in small pages). A model that closes gives what it
// freed back (QV::release_freed_memory).
void keep_freed_heap() {
#if defined(__GLIBC__)
  static const bool kept = QV::heap_on_huge_pages(std::size_t(512) << 20) > 0 || mallopt(M_TRIM_THRESHOLD, 256 << 20) == 1;
  (void)kept;
#endif
}

}  // namespace

RMpipe::RMpipe() = default;

RMpipe::~RMpipe() { QObject::disconnect(context_watch); }

void RMpipe::bind_context(QOpenGLContext* c) {
  if (c == context) return;
  QObject::disconnect(context_watch);
  cache.reset();  // the old context's buffer names mean nothing in another one
  impostors.reset();
  context = c;
  if (!c) return;
  // A context that dies takes its buffers with it; a later one at the same address must not be
  // mistaken for it. The signal comes directly, with the context still there to release them in.
  context_watch = QObject::connect(c, &QOpenGLContext::aboutToBeDestroyed, [this] {
    if (QOpenGLContext::currentContext() == context) release_gl();
    cache.reset();
    impostors.reset();
    QObject::disconnect(context_watch);
    context = nullptr;
  });
}

void RMpipe::release_gl() {
  if (cache) cache->release();
  if (impostors) impostors->release();
}

RMenum rmInit() {
  // Nothing process-wide to prepare: shared geometry is made per context on first use.
  return RM_CHILL;
}

RMenum rmFinish() { return RM_CHILL; }

RMpipe* rmPipeNew(RMenum target) {
  if (target != RM_PIPE_GLX && target != RM_PIPE_WGL && target != RM_PIPE_CR && target != RM_PIPE_NOPLATFORM)
    return nullptr;
  keep_freed_heap();
  auto* p = new RMpipe;
  p->target = target;
  return p;
}

RMenum rmPipeClose(RMpipe* p) {
  if (!p) return RM_WHACKED;
  // GL names can only be released in their own context; when it is not current they go with it.
  if (p->context && QOpenGLContext::currentContext() == p->context) p->release_gl();
  p->bind_context(nullptr);
  p->surface = nullptr;
  p->open = false;
  return RM_CHILL;
}

RMenum rmPipeDelete(RMpipe* p) {
  if (!p) return RM_WHACKED;
  if (p->open) rmPipeClose(p);
  delete p;
  return RM_CHILL;
}

RMenum rmPipeSetProcessingMode(RMpipe* p, RMenum mode) {
  if (!p || (mode != RM_PIPE_SERIAL && mode != RM_PIPE_MULTISTAGE && mode != RM_PIPE_MULTISTAGE_PARALLEL))
    return RM_WHACKED;
  p->processing = mode;
  return RM_CHILL;
}

RMenum rmPipeGetProcessingMode(const RMpipe* p) { return p ? p->processing : RM_WHACKED; }

RMenum rmPipeSetSwapBuffersFunc(RMpipe* p, void (*swap)(const RMpipe*)) {
  if (!p) return RM_WHACKED;
  p->swap = swap;
  return RM_CHILL;
}

RMenum rmPipeSetContext(RMpipe* p, QOpenGLContext* c) {
  if (!p) return RM_WHACKED;
  p->bind_context(c);
  p->adopt_context = c == nullptr;
  p->open = true;
  return RM_CHILL;
}

RMenum rmPipeSetWindowSize(RMpipe* p, int width, int height) {
  // Zero is a real size (a collapsed view); a negative one is not.
  if (!p || width < 0 || height < 0) return RM_WHACKED;
  p->width = width;
  p->height = height;
  return RM_CHILL;
}

RMenum rmPipeSetWindow(RMpipe* p, QSurface* surface, int width, int height) {
  if (!p) return RM_WHACKED;
  p->surface = surface;
  return rmPipeSetWindowSize(p, width, height);
}

RMenum rmPipeGetWindowSize(const RMpipe* p, int* width, int* height) {
  if (!p) return RM_WHACKED;
  if (width) *width = p->width;
  if (height) *height = p->height;
  return RM_CHILL;
}

RMenum rmPipeMakeCurrent(RMpipe* p) {
  if (!p) return RM_WHACKED;
  QOpenGLContext* current = QOpenGLContext::currentContext();
  if (p->adopt_context) {
    if (!current) return RM_WHACKED;
    p->bind_context(current);
    p->open = true;
    return RM_CHILL;
  }
  if (!p->context) return RM_WHACKED;
  if (p->surface && !p->context->makeCurrent(p->surface)) return RM_WHACKED;
  p->open = true;
  return QOpenGLContext::currentContext() == p->context ? RM_CHILL : RM_WHACKED;
}

RMenum rmPipeSetDisplayListEnable(RMpipe* p, RMenum on) {
  if (!p) return RM_WHACKED;
  p->display_lists = on == RM_TRUE;
  return RM_CHILL;
}

RMenum rmPipeGetDisplayListEnable(const RMpipe* p) {
  if (!p) return RM_WHACKED;
  return p->display_lists ? RM_TRUE : RM_FALSE;
}

RMenum rmPipeSetImpostors(RMpipe* p, RMenum on) {
  if (!p || (on != RM_TRUE && on != RM_FALSE)) return RM_WHACKED;
  p->impostors_on = on == RM_TRUE;
  return RM_CHILL;
}

RMenum rmPipeGetImpostors(const RMpipe* p) {
  if (!p) return RM_WHACKED;
  return p->impostors_on ? RM_TRUE : RM_FALSE;
}

RMenum rmPipeSetImpostorDepthPass(RMpipe* p, RMenum on) {
  if (!p || (on != RM_TRUE && on != RM_FALSE)) return RM_WHACKED;
  p->depth_pass_on = on == RM_TRUE;
  return RM_CHILL;
}

RMenum rmPipeGetImpostorDepthPassUsed(const RMpipe* p) {
  if (!p) return RM_WHACKED;
  return p->impostors && p->impostors_on && p->impostors->depth_pass_used() ? RM_TRUE : RM_FALSE;
}
