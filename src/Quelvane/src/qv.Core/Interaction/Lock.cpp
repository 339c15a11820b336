#include "Interaction/Lock.h"

#include "IO/User.h"
#include "Util/Failure_text.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"
#include "Util/Text.h"

#include <exception>

namespace QV {

namespace detail {

void report_lock_failure(const char* where) noexcept {
  try {
    User* user = nullptr;
    try {
      user = &User::instance();
    } catch (...) {
    }
    if (!user) {
      // No user to tell: the log keeps it.
      log_record(Text(where) + "\n");
      return;
    }
    try {
      user->fatal_error(where);
    } catch (...) {
      // A user may pass the failure in hand on from its report; the caller decides its fate.
    }
  } catch (...) {
  }
}

void report_dropped_lock_failure(const char* where) noexcept {
  report_lock_failure(where);
  try {
    const Text text = failure_text_in_hand(false);  // a Flaw is on record already
    if (text.size() > 0) log_record(Text(where) + ": " + text + "\n");
  } catch (...) {
  }
}

}  // namespace detail

}  // namespace QV
