/*
 * Registers the Build menu's chain, crystal and charges commands, each of which opens the matching
 * singleton panel when it runs. The menu follows the order of the add calls in install. The
 * crystal builder prototype is installed between the crystal and charges entries.
 */
#include "Module_build.h"

#include "Crystal_builder_impl.h"
#include "Event/Command.h"
#include "Panel_build_crystal.h"
#include "Panel_charges.h"
#include "Panel_sequence.h"
#include "Panel_sequence_editor.h"

namespace QV {

// The function-local static is built on the first call, and every later call shares it.
Module_build& Module_build::instance() {
  static Module_build the_module;
  return the_module;
}

Module_build::Module_build() : Module("Build") {}
Module_build::~Module_build() = default;

void Module_build::install() {
  using Build = Command_template<Module_build>;
  add_separator("&Build");
  add(new Build(this, &Module_build::chain), {"&Build", "&Chain", "", "Build", "sequence.png", "Build chain"});
  add(new Build(this, &Module_build::crystal), {"&Build", "C&rystal", "", "Build", "crystal.png", "Build crystal"});
  install_crystal_builder_prototype();
  add(new Build(this, &Module_build::charges), {"&Build", "&Charges"});
}

// The chain tool opens two panels: the sequence panel first, then its editor.
void Module_build::chain() {
  Panel_sequence::instance().show_panel();
  Panel_sequence_editor::instance().show_panel();
}

void Module_build::crystal() { Panel_build_crystal::instance().show_panel(); }

void Module_build::charges() { Panel_charges::instance().show_panel(); }

}  // namespace QV
