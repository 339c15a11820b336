#include "Gl_driver.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTimer>

namespace QV {

void load_gl_driver_soon() {
  static bool asked = false;
  if (asked) return;
  asked = true;
  QTimer::singleShot(0, [] {
    // The driver stays loaded for the display when this context goes.
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (context.create() && context.makeCurrent(&surface)) context.doneCurrent();
  });
}

}  // namespace QV
