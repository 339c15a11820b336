#ifndef KESTRANE_MODULE_BUILD_H
#define KESTRANE_MODULE_BUILD_H

#include "Controller/Module.h"

namespace QV {

// The Build menu's chain, crystal and charges tools; installing it also files the crystal
// builder every model clones.
class Module_build : public Module {
 public:
  // The one module; calling it keeps the module in the program's link.
  static Module_build& instance();
  ~Module_build() override;
  void install() override;

  void chain();
  void crystal();
  void charges();

 private:
  Module_build();
};

}  // namespace QV

#endif
