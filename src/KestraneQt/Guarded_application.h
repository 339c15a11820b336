#ifndef KESTRANE_GUARDED_APPLICATION_H
#define KESTRANE_GUARDED_APPLICATION_H

#include <QApplication>

namespace QV {

// The graphic mode's Qt application. Event handlers, timers and slots catch their own failures;
// whatever one lets out all the same is reported to the user here, where Qt hands the event over,
// and the program goes on (it would otherwise end at the event loop as though it had never
// started).
class Guarded_application : public QApplication {
 public:
  Guarded_application(int& argument_count, char** arguments);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace QV

#endif
