#ifndef QV_INTERACTION_LOCK_H
#define QV_INTERACTION_LOCK_H

#include "IO/Interruption.h"

namespace QV {

namespace detail {

// Tells the current user, through the fatal-error report, that the busy mark failed at
// `where`; called from inside a handler and never throws.
void report_lock_failure(const char* where) noexcept;
// The same for a failure that goes no further: its own text is kept in the log as well
// (a Flaw has already logged itself).
void report_dropped_lock_failure(const char* where) noexcept;

}  // namespace detail

// A scoped busy mark over an object that answers locked() and set_locked(bool): an interaction
// keeps its working state while marked, an MD run holds the mark for the whole run.
// Nested scopes share one mark: only the scope that found the object unmarked sets it, and only
// that scope clears it. It is no thread lock.
template <class T>
class Lock {
 public:
  // Sets the mark when it is not set yet. A failure is reported as "Lock::Lock" and passed on.
  explicit Lock(T& object) : object_(object), taken_(true) {
    try {
      if (object_.locked())
        taken_ = false;
      else
        object_.set_locked(true);
    } catch (...) {
      // A Stop that ended the marking is no failure.
      if (!Interruption::in_hand()) detail::report_lock_failure("Lock::Lock");
      throw;
    }
  }

  // Clears the mark this scope set. Never throws: a failure is reported as "Lock::~Lock" and
  // goes no further, also when the scope is being left because of another failure.
  virtual ~Lock() {
    if (!taken_) return;
    try {
      const Interruption::Held held;
      object_.set_locked(false);
    } catch (...) {
      detail::report_dropped_lock_failure("Lock::~Lock");
    }
  }

  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  T& object_;
  bool taken_;  // this scope set the mark and must clear it
};

}  // namespace QV

#endif
