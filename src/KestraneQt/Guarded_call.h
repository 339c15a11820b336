#ifndef KESTRANE_GUARDED_CALL_H
#define KESTRANE_GUARDED_CALL_H

#include "Failure_report.h"

namespace QV {

// Runs the work of a Qt slot, event handler or button; a failure is reported to the user with
// what was being done, never let out into Qt.
template <class F>
void guarded(const char* doing, F&& work) noexcept {
  try {
    work();
  } catch (...) {
    report_failure_to_user(doing);
  }
}

}  // namespace QV

#endif
