#ifndef QV_CONTROLLER_CONSOLE_INTERFACE_H
#define QV_CONTROLLER_CONSOLE_INTERFACE_H

#include "Controller/User_interface.h"

namespace QV {

// The user interface of the console modes. The console has no menus: a command is taken as it
// is and handed back to its module (a checkable one first set to its initial state), so that
// the modules install in every mode.
class Console_interface : public User_interface {
 public:
  Command_1<bool>* add_checkable(Module_bool_handle& handle) override;
  Command* add(Module_void_handle& handle) override;
  void add_separator(const Text& /*menu*/) override {}
};

}  // namespace QV

#endif
