#ifndef QV_MEASURES_MONITOR_MONITOR_H
#define QV_MEASURES_MONITOR_MONITOR_H

#include "Event/Command.h"

namespace QV {

class Atom_group;
class Text;

// Watches a running simulation. The run executes every monitor after each step; every
// period-th execution the monitor takes one sample of its quantity and hands it to its
// presentations (tables). A simulator resets its monitors when a run starts: the counters go to
// zero and the output files start anew.
class Monitor : public Command {
 public:
  ~Monitor() override = default;

  // A new monitor of this class watching the group, owned by the caller; class_name is the key
  // the prototype was found under.
  virtual Monitor* create(Atom_group& group, const Text& class_name, Text location) const = 0;
  // The registry key, the class's own name ("Collect_energy").
  virtual Text class_name() const = 0;
  // The display name of the quantity ("Energy").
  virtual Text quantity() const = 0;
  // Where the monitor belongs: "Simulator" or "Prototype".
  virtual Text location() const = 0;
  virtual bool is_on() const = 0;
  virtual void set_on(bool on) = 0;
  virtual void show_graph() = 0;
  virtual void update_graph() = 0;
  // The start of a run: counters to zero, every output file emptied and started anew.
  virtual void reset() = 0;
  virtual int period() const = 0;
  // Periods below 1 are taken as 1 (every step).
  virtual void set_period(int period) = 0;
};

}  // namespace QV

#endif
