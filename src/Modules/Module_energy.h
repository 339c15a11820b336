#ifndef KM_MODULES_MODULE_ENERGY_H
#define KM_MODULES_MODULE_ENERGY_H

#include "Controller/Module.h"
#include "Event/Command.h"

namespace QV {

// The force-field energy tools of the "&Compute" and "&Analyse" menus: energy, gradient and
// intermolecular energy of the current model, the Ad hoc switch, stripping, force-field types,
// and Stop, which clicks the main window's Stop button.
class Module_energy : public Module {
 public:
  // Sets the process-wide Ad hoc switch to the menu's tick.
  class Ad_hoc : public Command_1<bool> {
   public:
    void execute(bool on) override;
  };

  // The one module; calling it keeps the module in the program's link.
  static Module_energy& instance();
  ~Module_energy() override;
  void install() override;

  void stop();
  void energy();
  void intermolecular_energy();
  void gradient();
  void strip();
  void assign_ff_types();

 private:
  Module_energy();
};

}  // namespace QV

#endif
