#ifndef KESTRANE_MODULE_PRESET_H
#define KESTRANE_MODULE_PRESET_H

#include "Controller/Module.h"
#include "Event/Command.h"

namespace QV {

// Settings > "&Theme", which shows the preset panel; installing the module builds and shows
// the panel, so its page stands in the left area from start-up on.
class Module_preset : public Module {
 public:
  // Shows the preset panel, making it first when there is none.
  class Preset : public Command {
   public:
    void execute() override;
  };

  // The one module; calling it keeps the module in the program's link.
  static Module_preset& instance();
  ~Module_preset() override;
  void install() override;

 private:
  Module_preset();
};

}  // namespace QV

#endif
