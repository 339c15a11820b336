#ifndef KESTRANE_MODULE_FREE_DRAWING_H
#define KESTRANE_MODULE_FREE_DRAWING_H

#include "Controller/Module.h"

namespace QV {

// The Build menu's drawing entry, which opens the "Draw" page, and two repairs of the current
// model: its bonds detected from distances, its molecules from its bonds.
class Module_free_drawing : public Module {
 public:
  // The one module; calling it keeps the module in the program's link.
  static Module_free_drawing& instance();
  ~Module_free_drawing() override;
  void install() override;

  void free_drawing();
  void detect_bonds();
  void detect_molecules();

 private:
  Module_free_drawing();
};

}  // namespace QV

#endif
