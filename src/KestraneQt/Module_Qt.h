#ifndef KM_KESTRANEQT_MODULE_QT_H
#define KM_KESTRANEQT_MODULE_QT_H

#include "Controller/Module.h"
#include "Event/Command.h"

namespace QV {

// The Window menu: arrangements of the main window's model windows, oldest first.
class Module_Qt : public Module {
 public:
  class Tile : public Command {
   public:
    void execute() override;
  };
  class Cascade : public Command {
   public:
    void execute() override;
  };
  // Tiles the windows, then minimises every one.
  class Minimize : public Command {
   public:
    void execute() override;
  };
  class Maximize : public Command {
   public:
    void execute() override;
  };
  class Normal : public Command {
   public:
    void execute() override;
  };

  // The one module; calling it keeps the module in the program's link.
  static Module_Qt& instance();
  ~Module_Qt() override;
  void install() override;

 private:
  Module_Qt();
};

}  // namespace QV

#endif
