#ifndef KESTRANE_MODULE_GAMESS_H
#define KESTRANE_MODULE_GAMESS_H

#include "Panel_GAMESS.h"
#include "Quantum_module.h"

namespace QV {

// "&Tools" / "&Firefly": the Firefly panel.
class Module_GAMESS : public Quantum_module<Panel_GAMESS> {
 public:
  static Module_GAMESS& instance();

 private:
  Module_GAMESS();
};

}  // namespace QV

#endif
