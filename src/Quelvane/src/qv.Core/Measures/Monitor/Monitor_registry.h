#ifndef QV_MEASURES_MONITOR_MONITOR_REGISTRY_H
#define QV_MEASURES_MONITOR_MONITOR_REGISTRY_H

namespace QV {

class Atom_group;
class Monitor;
class Text;

// The process-wide prototypes through which a simulator adds a monitor by class name. The
// energy, intermolecular-energy, kinetic-energy and phase-trajectory monitors are registered
// when the registry is first used; prototypes are never executed and live until exit.

// Appends the prototype; the registry owns it.
void register_monitor(Monitor* prototype);
// A new monitor (owned by the caller) from the first prototype whose class name is exactly
// class_name; none fails with class_name + " - no such monitor.".
Monitor* create_monitor(Atom_group& group, const Text& class_name, const Text& location);

}  // namespace QV

#endif
