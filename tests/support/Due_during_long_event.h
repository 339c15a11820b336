#ifndef KM_TESTS_DUE_DURING_LONG_EVENT_H
#define KM_TESTS_DUE_DURING_LONG_EVENT_H

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

namespace km_test {

// A queued call that runs a while, as a long paint does, and a timer that comes due while it
// runs: a route that runs the window's events until none waits has run both.
class Due_during_long_event {
 public:
  Due_during_long_event() {
    due_.setSingleShot(true);
    QObject::connect(&due_, &QTimer::timeout, [this] { due_ran = true; });
    due_.start(20);
    // Dropped with the timer if it never ran.
    QMetaObject::invokeMethod(
        &due_,
        [this] {
          long_ran = true;
          QThread::msleep(80);
        },
        Qt::QueuedConnection);
  }

  bool long_ran = false, due_ran = false;

 private:
  QTimer due_;
};

}  // namespace km_test

#endif
