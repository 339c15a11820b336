#include "OpenRMWidget.h"

#include "Busy_cursor.h"

#include "Failure_report.h"
#include "Guarded_call.h"
#include "Render/OpenRM_scene.h"
#include "IO/User.h"
#include "Util/Text.h"
#include "View_memory.h"
#include "memory/Freed_memory.h"
#include "rm/rm.h"

#include <GL/gl.h>
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QTimer>
#include <QWindow>

#include <new>

namespace {

// Runs a set-up or close step; a failure is logged and reported to the user, never passed on.
// The kit's failures come as Qt strings naming the step.
template <class F>
bool attempt(const char* doing, F step) {
  try {
    try {
      step();
      return true;
    } catch (const QString& what) {
      throw QV::Text(what);
    }
  } catch (...) {
    QV::report_failure_to_user(doing);
  }
  return false;
}

}  // namespace

OpenRMWidget::OpenRMWidget(QWidget* parent, std::shared_ptr<QV::OpenRM_scene> scene)
    : QGLWidget(QGLFormat(), parent), scene_(std::move(scene)) {
  // The buffers are swapped once the GL has drawn the frame (glDraw).
  setAutoBufferSwap(false);
  swap_timer_ = new QTimer(this);
  swap_timer_->setInterval(2);
  connect(swap_timer_, &QTimer::timeout, this, [this] { QV::guarded("Drawing the 3D view", [this] { show_drawn(false); }); });
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
  if (scene_) {
    scene_->set_level_listener([this](int level) { level_changed(level); });
    return;
  }
  const int w = width(), h = height();
  attempt("Setting up the 3D view", [&] {
    scene_ = std::make_shared<QV::OpenRM_scene>(w, h, [this](int level) { level_changed(level); });
  });
}

OpenRMWidget::~OpenRMWidget() {
  busy_.reset();
  if (!scene_ && !pipe_) return;
  // Not closed before: release now, in the widget's context when it has one.
  if (context() && context()->isValid()) makeCurrent();
  attempt("Closing the 3D view", [&] { release(); });
  scene_.reset();
  pipe_ = nullptr;
}

void OpenRMWidget::keep_busy_until_drawn() {
  if (!busy_) busy_ = std::make_unique<QV::Busy_cursor>();
}

void OpenRMWidget::level_changed(int level) {
  if (level_of_detail_ready) set_level_of_detail(level);
}

RMnode* OpenRMWidget::root() const { return scene_ ? scene_->root() : nullptr; }
RMnode* OpenRMWidget::camera_node() const { return scene_ ? scene_->camera_node() : nullptr; }
RMnode* OpenRMWidget::object() const { return scene_ ? scene_->object() : nullptr; }

void OpenRMWidget::initializeGL() {
  attempt("Setting up the 3D view", [&] {
    if (!scene_) throw QString("Can not create the scene.");
    pipe_ = rmPipeNew(RM_PIPE_WGL);
    if (!pipe_) throw QString("Can not create RMpipe.");
    if (rmPipeSetProcessingMode(pipe_, RM_PIPE_MULTISTAGE) != RM_CHILL) throw QString("rmPipeSetProcessingMode");
    rmPipeSetSwapBuffersFunc(pipe_, nullptr);
    if (rmPipeSetWindowSize(pipe_, width(), height()) != RM_CHILL) throw QString("rmPipeSetWindow");
    rmPipeSetContext(pipe_, nullptr);
    if (rmPipeMakeCurrent(pipe_) != RM_CHILL) throw QString("rmPipeMakeCurrent");
    rmPipeSetDisplayListEnable(pipe_, RM_TRUE);
    scene_->resize(width(), height());
  });
  // Mesa's software GLX learns the window's size only at a buffer swap: until the first one it
  // draws at the size the window was made with. One swap of the still empty buffer makes the
  // first frame drawn at the window's size; a window not shown yet gets it before its first paint.
  if (exposed())
    swapBuffers();
  else
    first_swap_owed_ = true;
  if (pipe_ && !scene_) {
    rmPipeDelete(pipe_);
    pipe_ = nullptr;
  }
}

void OpenRMWidget::resizeGL(int w, int h) {
  QV::guarded("Resizing the 3D view", [&] {
    if (scene_ && !scene_->resize(w, h))
      QMessageBox::warning(nullptr, QString(), "the cameraNode does not contain either a 2D or 3D camera scene parameter!");
    if (pipe_) rmPipeSetWindowSize(pipe_, w, h);
  });
  QGLWidget::resizeGL(w, h);
}

void OpenRMWidget::paintGL() {
  const char* const blank = "The view can not be drawn: it stays blank, and its model stays open.";
  QV::Text short_of_memory;
  try {
    // Near the process's memory limit the GL is not called at all (it may not survive a failed
    // allocation); the view is drawn again once memory is given back.
    if (QV::memory_short_for_views(short_of_memory)) {
      if (!frame_failed_) QV::User::instance().error(QV::Text(blank) + "\n" + short_of_memory);
      frame_failed_ = true;
    } else if (pipe_ && scene_ && rmFrame(pipe_, scene_->root()) == RM_CHILL) {
      frame_failed_ = false;
      return;
    }
  } catch (...) {
    // Told once, not at every repaint while it keeps failing; the next frame tries again, so the
    // view comes back once memory is freed. What the frame took and freed goes back to the
    // system (the heap keeps what it freed for the next frame otherwise): the process is left
    // as far from its limit as before the frame.
    if (!frame_failed_) QV::report_failure_to_user(blank);
    frame_failed_ = true;
    QV::release_freed_memory();
  }
  // A view whose set-up or frame failed stays blank.
  glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void OpenRMWidget::paintEvent(QPaintEvent* event) {
  QV::guarded("Drawing the 3D view", [&] {
    // Whatever asked for this paint, the visuals may ask again.
    if (scene_) scene_->painted();
    if (!settled_) return;  // drawn when the size has settled
    if (!exposed()) return;  // drawn when shown
    if (first_swap_owed_ && context() && context()->isValid()) {
      first_swap_owed_ = false;
      makeCurrent();
      swapBuffers();
    }
    if (!refreshed_ahead_ && refresh_ahead()) {
      refreshed_ahead_ = true;
      // After the timers and input that came meanwhile: a paint asked for now would come first.
      QTimer::singleShot(0, this, [this] { update(); });
      return;
    }
    refreshed_ahead_ = false;
    ++paints_;
    QGLWidget::paintEvent(event);
    if (!drawn_) busy_.reset();  // on the screen, or failed and said so
  });
}

// Mesa's rasteriser draws a frame in threads of its own once the frame is flushed; a swap at
// once would hold the window's events until they are done (about half of a large model's
// frame). The frame is fenced instead and swapped when the fence is passed, looked at from the
// event loop: a minimisation's steps then draw while its evaluations and the user's events go
// on. A frame still on its way is shown before the next is drawn, so a stream of frames (a turn
// of the view) shows each.
void OpenRMWidget::glDraw() {
  show_drawn(true);
  QGLWidget::glDraw();
  if (!doubleBuffer()) return;
  QOpenGLContext* gl = QOpenGLContext::currentContext();
  if (gl && (gl->format().version() >= qMakePair(3, 2) || gl->hasExtension("GL_ARB_sync")))
    drawn_ = gl->extraFunctions()->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (!drawn_) {
    swapBuffers();
    return;
  }
  glFlush();
  swap_timer_->start();
}

bool OpenRMWidget::refresh_ahead() {
  if (!pipe_ || !scene_ || !context() || !context()->isValid()) return false;
  QV::Text short_of_memory;
  if (QV::memory_short_for_views(short_of_memory)) return false;  // the frame says why it draws nothing
  makeCurrent();
  try {
    return rmFrameRefresh(pipe_, scene_->root()) >= refresh_ahead_items;
  } catch (const std::bad_alloc&) {
    return false;  // the frame builds anew, and tells of a failure that lasts
  }
}

void OpenRMWidget::show_drawn(bool wait) {
  if (!drawn_) return;
  makeCurrent();
  QOpenGLContext* gl = QOpenGLContext::currentContext();
  if (!gl) return drop_drawn();
  QOpenGLExtraFunctions* f = gl->extraFunctions();
  if (f->glClientWaitSync(drawn_, GL_SYNC_FLUSH_COMMANDS_BIT, wait ? GL_TIMEOUT_IGNORED : 0) == GL_TIMEOUT_EXPIRED) return;
  drop_drawn();
  // A window hidden meanwhile gets a new frame when it is shown again.
  if (exposed()) swapBuffers();
  busy_.reset();
}

void OpenRMWidget::drop_drawn() {
  swap_timer_->stop();
  if (!drawn_) return;
  if (QOpenGLContext* gl = QOpenGLContext::currentContext()) gl->extraFunctions()->glDeleteSync(drawn_);
  drawn_ = nullptr;
}

void OpenRMWidget::updateGL() {
  if (exposed())
    QGLWidget::updateGL();
  else
    update();
}

bool OpenRMWidget::exposed() const {
  for (const QWidget* w = this; w != nullptr; w = w->parentWidget())
    if (const QWindow* handle = w->windowHandle()) return handle->isExposed();
  return false;
}

// A new window is shown at one size, then the layouts around it settle (a model window's tab
// makes the tab bar taller, say) and it gets another. Each size costs a full frame, and more for
// the GL's new buffers, so the first paint waits for the event loop to come round with the
// layouts done and no further resize.
void OpenRMWidget::resizeEvent(QResizeEvent* event) {
  QV::guarded("Resizing the 3D view", [&] {
    QGLWidget::resizeEvent(event);
    if (settled_) return;
    const int round = ++resizes_;
    QTimer::singleShot(0, this, [this, round] {
      if (round == resizes_) QV::guarded("Resizing the 3D view", [this] { settle_size(); });
    });
  });
}

void OpenRMWidget::settle_size() {
  const int round = resizes_;
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // The window system's answers to the window's showing (its exposures) come first: each would
  // draw the first frame once more.
  const QPointer<OpenRMWidget> self(this);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (!self || settled_) return;  // gone meanwhile, or settled in a round the events ran
  if (round != resizes_) return;  // resized again: its own round comes
  settled_ = true;
  update();
}

void OpenRMWidget::flush_camera() {
  QV::guarded("Turning the view", [&] {
    if (scene_) scene_->flush_camera();
    updateGL();
  });
}

// Drawn with whatever else waits for the next repaint (a model just read, say): one frame.
void OpenRMWidget::fit(double cx, double cy, double cz, double size) {
  if (scene_ && scene_->fit(cx, cy, cz, size)) update();
}

double OpenRMWidget::camera_distance() const { return scene_ ? scene_->camera_distance() : 0; }

void OpenRMWidget::set_camera_distance(double d) {
  if (scene_) scene_->set_camera_distance(d);
}

void OpenRMWidget::mousePressEvent(QMouseEvent* event) {
  last_x = press_x = event->x();
  last_y = press_y = event->y();
  QWidget::mousePressEvent(event);
}

void OpenRMWidget::mouseMoveEvent(QMouseEvent* event) {
  const int x = event->x(), y = event->y();
  QV::guarded("Turning the view", [&] {
    if (scene_ && (event->buttons() & Qt::LeftButton)) {
      if (event->modifiers() & Qt::ShiftModifier)
        scene_->zoom(last_y, y);
      else if (event->modifiers() & Qt::ControlModifier)
        scene_->pan(last_x, last_y, x, y);
      else
        scene_->rotate(last_x, last_y, x, y);
      updateGL();
    }
  });
  last_x = x;
  last_y = y;
}

void OpenRMWidget::closeEvent(QCloseEvent* event) {
  attempt("Closing the 3D view", [&] {
    makeCurrent();
    if (!context() || !context()->isValid()) throw QString("has not a valid GL rendering context");
    release();
  });
  QWidget::closeEvent(event);
}

// The scene's own nodes and fog go first (the visuals' nodes under "Object" are only detached),
// then the pipe.
void OpenRMWidget::release() {
  drop_drawn();
  busy_.reset();
  scene_.reset();
  if (!pipe_) return;
  RMpipe* pipe = pipe_;
  pipe_ = nullptr;
  if (rmPipeClose(pipe) != RM_CHILL) {
    rmPipeDelete(pipe);
    throw QString("rmPipeClose");
  }
  if (rmPipeDelete(pipe) != RM_CHILL) throw QString("rmPipeDelete");
}
