#ifndef KESTRANE_OPTIMIZER_MODULE_MIN_H
#define KESTRANE_OPTIMIZER_MODULE_MIN_H

#include "Controller/Module.h"

namespace QV {

// Energy minimisation from the menus: "&Optimize" in the Compute menu opens the optimise panel,
// "&Remove clashes" in the Build menu runs a short minimisation with fixed settings on the
// project's current model.
class Module_min : public Module {
 public:
  // The one module; calling it keeps the module in the program's link.
  static Module_min& instance();
  ~Module_min() override;
  void install() override;

  void optimize();
  // At most 20 iterations of the hybrid Liu-Storey and conjugate-descent method with Brent line
  // searches; refused while another minimisation runs or a run holds the model, and holds the
  // model's run count itself. Every failure is reported, none leaves the command.
  void remove_clashes();

 private:
  Module_min();
};

}  // namespace QV

#endif
