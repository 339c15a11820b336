/*
 * Keeps one process-wide set of phase timers, in seconds, read from the platform's high-resolution
 * counter. Callers take a mark, and add_since_mark then adds the time since it to a named counter
 * and moves the mark on, so consecutive phases split the elapsed time between them with no gap or
 * overlap. reset zeroes the counters and the count and restarts the mark. report writes every
 * nonzero counter and a total to the log.
 */
#include "Interaction/Phase_profile.h"

#include "Util/Log_entry.h"
#include "Util/Text.h"
#include "timer/Platform_timer.h"

namespace QV {

namespace {

// When the counter can't be read, the fallback is returned. Callers pass the current mark, so a
// failed read adds 0 seconds instead of a jump.
std::int64_t counter_now(std::int64_t fallback) {
  std::int64_t ticks = fallback;
  if (!platform::query_performance_counter(ticks)) return fallback;
  return ticks;
}

// One report line: the value, then its label; a counter at exactly 0 gets no line.
void add_line(Text& out, double value, const char* label) {
  if (value != 0) out += Text(value) + label;
}

}  // namespace

// Built on first use. A constructor that throws leaves no instance, so a later call tries again.
Phase_profile& Phase_profile::instance() {
  static Phase_profile profile;
  return profile;
}

Phase_profile::Phase_profile()
    : enabled(false),
      count(0),
      outer(0),
      make_list(0),
      make_sublist(0),
      calc_nonbonded_force(0),
      add_atom_force(0),
      add_bond_force(0),
      add_full_nonbonded_force(0),
      add_long_force(0),
      add_switching_force(0),
      add_water_force(0),
      flush_force(0),
      other(0),
      kick(0),
      drift(0),
      lock(0),
      update(0),
      device_outer(0),
      set_atom_force(0),
      atom_force_to_device(0),
      nonbonded_force(0),
      atom_force_from_device(0),
      get_atom_force(0),
      free(0),
      mark_(0),
      frequency_(0) {
  mark_ = counter_now(0);
  std::int64_t f = 0;
  // Every elapsed time is divided by frequency_, so a frequency of 0 fails here instead. The
  // thrown value is a C string, not a Text.
  if (!platform::query_performance_frequency(f) || f == 0)
    throw "Does not support a high-resolution performance counter.";
  frequency_ = f;
}

void Phase_profile::reset() {
  count = 0;
  clear_counters();
  // Timing restarts from now, so the span before reset counts in no phase.
  take_mark();
}

void Phase_profile::clear_counters() {
  outer = make_list = make_sublist = calc_nonbonded_force = 0;
  add_atom_force = add_bond_force = add_full_nonbonded_force = 0;
  add_long_force = add_switching_force = add_water_force = flush_force = 0;
  other = kick = drift = lock = update = 0;
  device_outer = set_atom_force = atom_force_to_device = nonbonded_force = 0;
  atom_force_from_device = get_atom_force = free = 0;
}

double Phase_profile::elapsed_seconds() const {
  return static_cast<double>(counter_now(mark_) - mark_) / static_cast<double>(frequency_);
}

void Phase_profile::take_mark() { mark_ = counter_now(mark_); }

void Phase_profile::add_since_mark(double& counter) {
  // Example: with frequency_ at 10,000,000 and 2,500,000 ticks since the mark, 0.25 s is added.
  const std::int64_t now = counter_now(mark_);
  counter += static_cast<double>(now - mark_) / static_cast<double>(frequency_);
  mark_ = now;
}

void Phase_profile::run_listeners() {
  // The size is read again on every turn: a listener may add to the list.
  for (int i = 0; i < listeners.size(); ++i) listeners.at(i).execute();
}

void Phase_profile::report() {
  Text out = Text("\n") + "List_interactions " + Text(static_cast<int>(count)) + "\n";
  add_line(out, outer, " outer\n");
  add_line(out, other, " other\n");
  add_line(out, make_list, " make_list\n");
  add_line(out, make_sublist, " make_sublist\n");
  add_line(out, calc_nonbonded_force, " calc_nonbonded_force\n");
  add_line(out, add_atom_force, " add_atom_force\n");
  add_line(out, add_bond_force, " add_bond_force\n");
  add_line(out, add_full_nonbonded_force, " add_full_nonbonded_force\n");
  add_line(out, add_long_force, " add_long_force\n");
  add_line(out, add_switching_force, " add_switching_force\n");
  add_line(out, add_water_force, " add_water_force\n");
  out += "CUDA_interactions\n...";
  add_line(out, device_outer, " outer\n...");
  add_line(out, set_atom_force, " set_atom_force\n...");
  add_line(out, atom_force_to_device, " atom_force_to_device\n...");
  add_line(out, nonbonded_force, " nonbonded_force\n...");
  add_line(out, atom_force_from_device, " atom_force_from_device\n...");
  add_line(out, get_atom_force, " get_atom_force\n...");
  add_line(out, free, " free\n");
  add_line(out, flush_force, " flush_force\n");

  const double sum = outer + make_list + make_sublist + calc_nonbonded_force + add_atom_force +
                     add_bond_force + add_full_nonbonded_force + add_long_force + add_switching_force +
                     add_water_force + flush_force + other + device_outer + set_atom_force +
                     atom_force_to_device + nonbonded_force + atom_force_from_device + get_atom_force + free;
  // The total is the counters' sum multiplied by count; for example, a count of 3 and a sum of 0.5
  // s gives 1.5.
  out += Text(" \n") + Text(count * sum) + " Sum\n" + " \n" + "\n";
  log_record(out);
}

}  // namespace QV
