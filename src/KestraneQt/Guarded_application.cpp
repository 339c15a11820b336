/*
 * Routes every Qt event through a catch-all, so an exception escaping a handler is reported to the
 * user and the event loop keeps running.
 */
#include "Guarded_application.h"

#include "Failure_report.h"

namespace QV {

Guarded_application::Guarded_application(int& argument_count, char** arguments)
    : QApplication(argument_count, arguments) {}

bool Guarded_application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    report_failure_to_user("A window event could not be handled.");
    // False tells Qt the event went unhandled.
    return false;
  }
}

}  // namespace QV
