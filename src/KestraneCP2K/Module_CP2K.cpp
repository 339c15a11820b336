/*
 * Keeps the one CP2K module, made on first use, with its menu, tool bar and icon entries.
 */
#include "Module_CP2K.h"

namespace QV {

Module_CP2K& Module_CP2K::instance() {
  static Module_CP2K the_module;
  return the_module;
}

Module_CP2K::Module_CP2K()
    : Quantum_module("CP2K", {"&Tools", "&CP2K", "", "Compute", "GAMESS.png", "Shell for CP2K quantum program."}) {}

}  // namespace QV
