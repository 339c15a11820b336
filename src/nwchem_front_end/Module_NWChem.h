#ifndef KESTRANE_MODULE_NWCHEM_H
#define KESTRANE_MODULE_NWCHEM_H

#include "Panel_NWChem.h"
#include "Quantum_module.h"

namespace QV {

// "&Tools" / "&NWChem": the NWChem panel.
class Module_NWChem : public Quantum_module<Panel_NWChem> {
 public:
  static Module_NWChem& instance();

 private:
  Module_NWChem();
};

}  // namespace QV

#endif
