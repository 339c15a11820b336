#ifndef QV_SIMULATIONS_MD_METHOD_LOCK_H
#define QV_SIMULATIONS_MD_METHOD_LOCK_H

#include "Interaction/Lock.h"
#include "Simulations/MD.h"

namespace QV {

// The run's busy mark as the scoped Lock sees it: a method's start and step hold it, so that the
// interactions keep their records between the operations of one call.
class Run_mark {
 public:
  explicit Run_mark(MD& md) : md_(md) {}
  bool locked() const { return md_.is_locked(); }
  void set_locked(bool on) { md_.lock(on); }

 private:
  MD& md_;
};

class Run_lock {
 public:
  explicit Run_lock(MD& md) : mark_(md), lock_(mark_) {}

 private:
  Run_mark mark_;
  Lock<Run_mark> lock_;
};

}  // namespace QV

#endif
