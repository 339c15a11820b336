#ifndef KESTRANE_GRAPHIC_CONFIGURATION_H
#define KESTRANE_GRAPHIC_CONFIGURATION_H

#include "Controller/Shell_commands.h"
#include "Factory/Configuration.h"

namespace QV {

// The windowed mode ("-g", "-graphic", and the default). Registers, in this order: the null
// protocol view, the project, the GUI user, the Qt user interface, the new-model service and the
// prototypes of the shell's commands (exit, contents, discuss, the tool panels' show commands,
// show information, set Z viewpoint, about). Nothing touches the main window while registering;
// the repository owns everything and releases it newest first.
class Graphic_configuration : public Configuration {
 public:
  Graphic_configuration(int argument_count, char** arguments);

  // Leaves the event loop, once every changed model was saved or its changes discarded.
  class Qt_exit : public Exit {
   public:
    void execute() override;
    Qt_exit* clone() const override { return new Qt_exit; }
  };
  // Opens the doc folder's "Documents.html" with the desktop's handler.
  class Qt_contents : public Contents {
   public:
    void execute() override;
    Qt_contents* clone() const override { return new Qt_contents; }
  };
  // This installation has no discussion page: the user is told so.
  class Qt_discuss : public Discuss {
   public:
    void execute() override;
    Qt_discuss* clone() const override { return new Qt_discuss; }
  };
  // Runs the About dialog modally.
  class Qt_About : public About {
   public:
    void execute() override;
    Qt_About* clone() const override { return new Qt_About; }
  };
  // Writes the summary of the project's current model into the Info tab.
  class Qt_show_information : public Show_information {
   public:
    void execute() override;
    Qt_show_information* clone() const override { return new Qt_show_information; }
  };
  // Turns the views of the current model, then the current view of the active model window,
  // back to look along Z.
  class Set_Z_viewpoint_impl : public Set_Z_viewpoint {
   public:
    void execute() override;
    Set_Z_viewpoint_impl* clone() const override { return new Set_Z_viewpoint_impl; }
  };
};

}  // namespace QV

#endif
