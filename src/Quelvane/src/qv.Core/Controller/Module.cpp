/*
 * Lets modules add commands through short-lived handles that carry the command and its menu texts.
 * When a handle is destroyed, it passes itself to the registered user interface and appends
 * whatever command the interface returns to the module's owning list. Modules list themselves in a
 * function-local static list when constructed, and install_all asks each to install. Failures
 * during the hand-over are reported to the user or the log and never thrown.
 */
#include "Controller/Module.h"

#include "Controller/User_interface.h"
#include "IO/User.h"
#include "Util/Failure_text.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"

#include <exception>

namespace QV {

void Module_handle::report_failure() noexcept {
  // This function is noexcept, so the outer catch swallows everything; an escaping exception would
  // call std::terminate.
  try {
    const Text message = failure_text_in_hand();
    try {
      User::instance().error(message);
    } catch (...) {
      // No user to tell: the log keeps it.
      log_record(message + "\n");
    }
  } catch (...) {
  }
}

Module_void_handle::Module_void_handle(Module& module, Own<Command> command_)
    : Module_handle(module), command(command_) {}

Module_void_handle::~Module_void_handle() {
  try {
    // The module's Array_of_own takes ownership of the pointer the interface returns.
    module_.commands_.append(User_interface::registered().add(*this));
  } catch (...) {
    report_failure();
  }
}

Module_bool_handle::Module_bool_handle(Module& module, Own<Command_1<bool>> command_)
    : Module_handle(module), command(command_) {}

Module_bool_handle::~Module_bool_handle() {
  try {
    module_.checkable_commands_.append(User_interface::registered().add_checkable(*this));
  } catch (...) {
    report_failure();
  }
}

Module::Module(const Text& name) : name_(name) { modules().append(this); }

Module::~Module() = default;

Array_of_ref<Module>& Module::modules() {
  // Function-local, so the list exists before any static Module's constructor appends to it.
  static Array_of_ref<Module> the_modules;
  return the_modules;
}

void Module::install_all() {
  Array_of_ref<Module>& list = modules();
  // size() is read again on each pass, which is how modules added during installation get reached.
  for (int i = 0; i < list.size(); ++i) list.at(i).install();
}

Module_void_handle Module::add(Command* command) {
  Own<Command> owner(command);
  return Module_void_handle(*this, owner);
}

Module_bool_handle Module::add(Command_1<bool>* command) {
  Own<Command_1<bool>> owner(command);
  return Module_bool_handle(*this, owner);
}

namespace {

void set_texts(Module_handle& h, const Menu_entry& entry) {
  h.menu = entry.menu;
  h.item = entry.item;
  h.shortcut = entry.shortcut;
  h.tool_bar = entry.tool_bar;
  h.icon = entry.icon;
  h.tip = entry.tip;
}

}  // namespace

void Module::add(Command* command, const Menu_entry& entry) {
  // h lives until the function returns, so the texts are set before its destructor hands it over.
  Module_void_handle h = add(command);
  set_texts(h, entry);
}

void Module::add(Command_1<bool>* command, const Menu_entry& entry, bool checked) {
  Module_bool_handle h = add(command);
  set_texts(h, entry);
  // Set before h is destroyed, so the interface sees the initial state.
  h.checked = checked;
}

void Module::add_separator(const Text& menu) { User_interface::registered().add_separator(menu); }

}  // namespace QV
