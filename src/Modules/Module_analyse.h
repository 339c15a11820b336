#ifndef KM_MODULES_MODULE_ANALYSE_H
#define KM_MODULES_MODULE_ANALYSE_H

#include "Controller/Module.h"

namespace QV {

// The "&Analyse" menu's analyses of the current model: information, radial distribution,
// temperature, pressure and dipole moment, reported to the user; and the profiler panel, shown
// through the registered command.
class Module_analyse : public Module {
 public:
  // The one module; calling it keeps the module in the program's link.
  static Module_analyse& instance();
  ~Module_analyse() override;
  void install() override;

  void rdf();
  void temperature();
  void pressure();
  void dipole_moment();

 private:
  Module_analyse();
};

}  // namespace QV

#endif
