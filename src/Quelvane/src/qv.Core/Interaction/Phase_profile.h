#ifndef QV_INTERACTION_PHASE_PROFILE_H
#define QV_INTERACTION_PHASE_PROFILE_H

#include "Collections/Array_of.h"
#include "Event/Command.h"

#include <cstdint>

namespace QV {

// Where the time of a force evaluation or an MD step goes: one process-wide set of wall-clock
// accumulators, in seconds. Timed code ends each phase with a step into that phase's counter,
// so a phase measures the time since the previous step of any phase; time that no named phase
// claims is stepped into other.
class Phase_profile {
 public:
  // The one profile, made on the first call. Without a high-resolution counter the making fails
  // with the C string "Does not support a high-resolution performance counter.".
  static Phase_profile& instance();

  // count = 0, every counter 0, and a new mark.
  void reset();
  // Every counter 0; count and mark stay.
  void clear_counters();
  // Seconds since the mark; the mark stays.
  double elapsed_seconds() const;
  // Starts timing anew from now.
  void take_mark();
  // The end of a phase: while enabled, adds the time since the mark to the counter and takes
  // a new mark; while disabled, does nothing (one flag test, no counter read).
  void step(double& counter) {
    if (enabled) add_since_mark(counter);
  }
  // Runs every listener command in list order.
  void run_listeners();
  // Writes the profile as one record to the log.
  void report();

  bool enabled;
  Array_of_own<Command> listeners;
  std::int32_t count;

  double outer;
  double make_list;
  double make_sublist;
  double calc_nonbonded_force;
  double add_atom_force;
  double add_bond_force;
  double add_full_nonbonded_force;
  double add_long_force;
  double add_switching_force;
  double add_water_force;
  double flush_force;
  double other;
  double kick;
  double drift;
  double lock;
  double update;

  // The device-side variant of the interactions.
  double device_outer;
  double set_atom_force;
  double atom_force_to_device;
  double nonbonded_force;
  double atom_force_from_device;
  double get_atom_force;
  double free;

 private:
  Phase_profile();
  Phase_profile(const Phase_profile&) = delete;
  Phase_profile& operator=(const Phase_profile&) = delete;

  void add_since_mark(double& counter);

  std::int64_t mark_;
  std::int64_t frequency_;
};

}  // namespace QV

#endif
