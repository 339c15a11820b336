#ifndef KM_MODULES_MODULE_PROJECT_H
#define KM_MODULES_MODULE_PROJECT_H

#include "Controller/Module.h"

namespace QV {

// The "&Analyse" menu's monitors entry, between two separators; the front end registers the
// command that shows the monitors panel.
class Module_project : public Module {
 public:
  // The one module; calling it keeps the module in the program's link.
  static Module_project& instance();
  ~Module_project() override;
  void install() override;

 private:
  Module_project();
};

}  // namespace QV

#endif
