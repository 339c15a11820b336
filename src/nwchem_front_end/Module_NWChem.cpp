/*
 * Makes the single NWChem module on first call, named "NWChem" with menu entries Tools and NWChem.
 */
#include "Module_NWChem.h"

namespace QV {

Module_NWChem& Module_NWChem::instance() {
  static Module_NWChem the_module;
  return the_module;
}

Module_NWChem::Module_NWChem()
    : Quantum_module("NWChem", {"&Tools", "&NWChem", "", "", "", "Shell for NWChem quantum program."}) {}

}  // namespace QV
