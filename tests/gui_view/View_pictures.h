#ifndef KM_TESTS_GUI_VIEW_VIEW_PICTURES_H
#define KM_TESTS_GUI_VIEW_VIEW_PICTURES_H

#include "Model_RM_widget.h"

#include <QApplication>
#include <QEvent>
#include <QGLWidget>
#include <QImage>
#include <QObject>
#include <QOpenGLFramebufferObject>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <chrono>
#include <vector>

namespace km_test {

// Notes each paint event a widget gets in a journal, as -1, while it lives.
class Paints_noted : public QObject {
 public:
  Paints_noted(QWidget& widget, std::vector<int>& journal) : journal_(journal) { widget.installEventFilter(this); }

 private:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) journal_.push_back(-1);
    return false;
  }
  std::vector<int>& journal_;
};

// Runs the events until the view has had no paint event for a while (at most 20 s): what the
// window system still owes a window just shown (an exposure that comes late on a busy
// machine) is not counted with what a change draws.
inline void until_quiet(QV::Model_RM_widget& view) {
  std::vector<int> journal;
  const Paints_noted hook(view, journal);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  auto last_paint = std::chrono::steady_clock::now();
  for (std::size_t seen = 0; std::chrono::steady_clock::now() < limit;) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    const auto now = std::chrono::steady_clock::now();
    if (journal.size() != seen) {
      seen = journal.size();
      last_paint = now;
    } else if (now - last_paint > std::chrono::milliseconds(300)) {
      return;
    }
  }
}

// The view's next frame as drawn, read before any buffer swap. A multisampled buffer is read
// resolved, as the window shows it: read directly, Mesa's software rasteriser gives one sample
// of each pixel. The frame goes on the screen too, once the GL has drawn it.
inline QImage frame(QV::Model_RM_widget& view) {
  struct Swap_access : QGLWidget {
    using QGLWidget::setAutoBufferSwap;
  };
  void (QGLWidget::*set_swap)(bool) = &Swap_access::setAutoBufferSwap;
  (view.*set_swap)(false);
  view.updateGL();
  QImage image;
  if (view.format().sampleBuffers()) {
    view.makeCurrent();
    QOpenGLFramebufferObject resolved(view.size() * view.devicePixelRatioF());
    QOpenGLFramebufferObject::blitFramebuffer(&resolved, nullptr);
    image = resolved.toImage().convertToFormat(QImage::Format_RGB32);
    QOpenGLFramebufferObject::bindDefault();
  } else {
    image = view.grabFrameBuffer();
  }
  (view.*set_swap)(true);
  return image;
}

// What the screen shows of the view. The GL puts its picture on the screen through a connection
// of its own, so a grab can come before the server has it: the screen is looked at again, with
// the events run between, for up to two seconds or until it shows the picture expected.
inline QImage shown_on_screen(QV::Model_RM_widget& view, const QImage& expected) {
  QImage shown;
  for (int tries = 0; tries < 40; ++tries) {
    if (tries > 0) QThread::msleep(50);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    shown = view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    if (shown == expected) break;
  }
  return shown;
}

}  // namespace km_test

#endif
