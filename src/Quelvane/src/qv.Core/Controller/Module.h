#ifndef QV_CONTROLLER_MODULE_H
#define QV_CONTROLLER_MODULE_H

#include "Collections/Array_of.h"
#include "Event/Command.h"
#include "Util/Own.h"
#include "Util/Text.h"

namespace QV {

class Module;

// What a module says about one command while adding it. When the handle goes away (at the end
// of the statement that added the command, or of the block that holds it), it hands itself to
// the registered user interface and gives the object the interface returns to the module.
class Module_handle {
 public:
  explicit Module_handle(Module& module) : module_(module) {}
  virtual ~Module_handle() = default;
  Module_handle(const Module_handle&) = delete;
  Module_handle& operator=(const Module_handle&) = delete;

  Module& module() const { return module_; }

  Text menu;      // the menu that gets the entry; empty: no menu entry
  Text item;      // the entry's text, "&" before the mnemonic letter
  Text shortcut;  // key sequence such as "Ctrl+t"; empty: none
  Text tool_bar;  // the tool bar that shows the command
  Text icon;      // icon file name; empty: not on a tool bar
  Text tip;       // tool-tip text

 protected:
  // Reports a failure of the hand-over: a handle dies in a destructor and must not throw.
  static void report_failure() noexcept;

  Module& module_;
};

// The handle of a plain command.
class Module_void_handle : public Module_handle {
 public:
  Module_void_handle(Module& module, Own<Command> command);
  ~Module_void_handle() override;

  Own<Command> command;  // the interface takes it out
};

// The handle of a checkable command, with its initial state.
class Module_bool_handle : public Module_handle {
 public:
  Module_bool_handle(Module& module, Own<Command_1<bool>> command);
  ~Module_bool_handle() override;

  Own<Command_1<bool>> command;  // the interface takes it out
  bool checked = false;
};

// The texts of one menu command, in the order of the modules' install tables; what is left out
// stays empty (no shortcut, not on a tool bar, no tip).
struct Menu_entry {
  Text menu;
  Text item;
  Text shortcut{};
  Text tool_bar{};
  Text icon{};
  Text tip{};
};

// A named group of menu commands. Modules are static objects that list themselves when
// constructed; once the services are registered, install_all asks each to add its commands.
class Module {
 public:
  explicit Module(const Text& name);
  virtual ~Module();  // checkable commands first, then the plain ones; stays listed
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  virtual void install() = 0;

  // Installs every listed module in the order they were made; a module made during the pass
  // is installed in it too.
  static void install_all();
  // Every module made so far, in the order they were made.
  static Array_of_ref<Module>& modules();

  const Text& name() const { return name_; }
  const Array_of_own<Command>& commands() const { return commands_; }
  const Array_of_own<Command_1<bool>>& checkable_commands() const { return checkable_commands_; }

  // Adds a new command, owned by the returned handle until it hands itself over; a missing
  // command fails with the Own failure, before any handle is made.
  Module_void_handle add(Command* command);
  Module_bool_handle add(Command_1<bool>* command);
  // Adds a command with the texts of its entry; it is handed over before this returns.
  void add(Command* command, const Menu_entry& entry);
  void add(Command_1<bool>* command, const Menu_entry& entry, bool checked);
  // Asks the registered user interface for a separator in the named menu.
  void add_separator(const Text& menu);

 private:
  friend class Module_void_handle;
  friend class Module_bool_handle;

  Text name_;
  Array_of_own<Command> commands_;
  Array_of_own<Command_1<bool>> checkable_commands_;
};

}  // namespace QV

#endif
