#include "Interaction/Lock.h"

#include "IO/User.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"
#include "Util/Text.h"

#include <exception>

namespace QV {

namespace detail {

namespace {

// The text of the failure in hand; empty for a Flaw, which is on record already.
Text unrecorded_failure_text() {
  try {
    throw;
  } catch (const Flaw&) {
    return Text();
  } catch (const Text& t) {
    return t;
  } catch (const char* s) {
    return Text(s);
  } catch (const std::exception& e) {
    return Text("std::exception: ") + e.what();
  } catch (...) {
    return Text("Unknown exception.");
  }
}

}  // namespace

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
    const Text text = unrecorded_failure_text();
    if (text.size() > 0) log_record(Text(where) + ": " + text + "\n");
  } catch (...) {
  }
}

}  // namespace detail

}  // namespace QV
