#include "Controller/Console_interface.h"

#include "Controller/Module.h"

namespace QV {

Command_1<bool>* Console_interface::add_checkable(Module_bool_handle& handle) {
  // Run before taking it, so that a command that fails is still deleted by its handle.
  handle.command().execute(handle.checked);
  return handle.command.release();
}

Command* Console_interface::add(Module_void_handle& handle) { return handle.command.release(); }

}  // namespace QV
