#ifndef QV_CONTROLLER_USER_INTERFACE_H
#define QV_CONTROLLER_USER_INTERFACE_H

#include "Event/Command.h"

namespace QV {

class Text;
class Module_void_handle;
class Module_bool_handle;

// What the front end makes of a module's commands (menu entries, tool-bar buttons ...).
// An implementation takes the command out of the handle and becomes responsible for it; the
// object it returns goes to the module, which owns it from then on (null is allowed). It may
// read the handle's texts but must not keep references to them. A checkable command is
// executed once with the handle's checked flag, so that command and display agree.
class User_interface {
 public:
  virtual ~User_interface() = default;
  virtual Command_1<bool>* add_checkable(Module_bool_handle& handle) = 0;
  virtual Command* add(Module_void_handle& handle) = 0;
  virtual void add_separator(const Text& menu) = 0;

  // The interface registered in the prototype repository under User_interface*, looked up anew.
  static User_interface& registered();
};

}  // namespace QV

#endif
