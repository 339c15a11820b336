/*
 * Registers the Firefly panel as a quantum module under Tools/Firefly. A single instance is made
 * on the first call to instance(), and the private constructor leaves that as the only way to get
 * one.
 */
#include "Module_GAMESS.h"

namespace QV {

Module_GAMESS& Module_GAMESS::instance() {
  static Module_GAMESS the_module;
  return the_module;
}

Module_GAMESS::Module_GAMESS()
    : Quantum_module("Firefly", {"&Tools", "&Firefly", "", "", "", "Shell for Firefly quantum program."}) {}

}  // namespace QV
