#ifndef QV_CONTROLLER_STD_STREAMS_MODULE_H
#define QV_CONTROLLER_STD_STREAMS_MODULE_H

#include "Controller/Module.h"

namespace QV {

// The module of the standard streams; it has no commands.
class Std_streams_module : public Module {
 public:
  Std_streams_module() : Module("Std_streams") {}
  void install() override {}

  // The program's static instance. A program calls this so that the instance, which lists
  // itself while the program's static objects are made, is linked in at all.
  static Std_streams_module& instance();
};

}  // namespace QV

#endif
