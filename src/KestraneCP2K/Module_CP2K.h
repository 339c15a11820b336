#ifndef KESTRANE_MODULE_CP2K_H
#define KESTRANE_MODULE_CP2K_H

#include "Panel_CP2K.h"
#include "Quantum_module.h"

namespace QV {

// "&Tools" / "&CP2K" (also on the "Compute" tool bar): the CP2K panel.
class Module_CP2K : public Quantum_module<Panel_CP2K> {
 public:
  static Module_CP2K& instance();

 private:
  Module_CP2K();
};

}  // namespace QV

#endif
