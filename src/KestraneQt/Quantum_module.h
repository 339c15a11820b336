#ifndef KESTRANE_QUANTUM_MODULE_H
#define KESTRANE_QUANTUM_MODULE_H

#include "Controller/Module.h"
#include "Event/Command.h"

namespace QV {

// A Tools-menu module with one command that brings its quantum job panel forward (making the
// panel first when there is none).
template <class Tool_panel>
class Quantum_module : public Module {
 public:
  Quantum_module(const Text& name, const Menu_entry& entry) : Module(name), entry_(entry) {}
  void install() override { add(new Command_template<Quantum_module>(this, &Quantum_module::show), entry_); }
  void show() { Tool_panel::instance().show_panel(); }

 private:
  Menu_entry entry_;
};

}  // namespace QV

#endif
