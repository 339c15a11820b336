#ifndef KM_KESTRANEQT_MODULE_BASE_H
#define KM_KESTRANEQT_MODULE_BASE_H

#include "Controller/Module.h"
#include "Event/Command.h"

namespace QV {

// The File and Help menus' entries; installing it also reads the fine types of the ForceField folder.
class Module_base : public Module {
 public:
  class Same_folder : public Command_1<bool> {
   public:
    void execute(bool on) override;
  };
  class Write_files_with_comments : public Command_1<bool> {
   public:
    void execute(bool on) override;
  };
  // Closes every model window, oldest first.
  class Close_all : public Command {
   public:
    void execute() override;
  };

  // The one module; calling it keeps the module in the program's link.
  static Module_base& instance();
  ~Module_base() override;
  void install() override;

 private:
  Module_base();
};

// The Help menu's own module, listed after the File module; its entries come with Module_base.
class Module_help : public Module {
 public:
  static Module_help& instance();
  ~Module_help() override;
  void install() override {}

 private:
  Module_help();
};

// A module without commands, listed before the File module.
class Module_ : public Module {
 public:
  static Module_& instance();
  ~Module_() override;
  void install() override {}

 private:
  Module_();
};

}  // namespace QV

#endif
