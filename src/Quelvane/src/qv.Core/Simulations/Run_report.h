#ifndef QV_SIMULATIONS_RUN_REPORT_H
#define QV_SIMULATIONS_RUN_REPORT_H

#include "Interaction/Lock.h"
#include "Util/Text.h"

namespace QV {

// Tells the current user, through the fatal-error report, where a run failed; call it inside
// a handler, then pass the failure on. Never throws.
inline void report_run_failure(const Text& where) noexcept { detail::report_lock_failure(where.c_str()); }

// Runs op; a failure is reported as `where` and passed on unchanged.
template <class Op>
auto reported(const Text& where, Op op) -> decltype(op()) {
  try {
    return op();
  } catch (...) {
    report_run_failure(where);
    throw;
  }
}

}  // namespace QV

#endif
