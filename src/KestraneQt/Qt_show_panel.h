#ifndef KESTRANE_QT_SHOW_PANEL_H
#define KESTRANE_QT_SHOW_PANEL_H

#include "Controller/Shell_commands.h"

namespace QV {

class Panel_force_field;
class Panel_geometry;
class Panel_monitors;
class Panel_move_model;
class Panel_performance;
class Panel_profiler;

// The command a menu entry runs to bring a tool panel forward, making the panel first when
// there is none; registered under the shell command the menus look up. Where it is made, the
// panel's class must be complete.
template <class Shell_command, class Tool_panel>
class Qt_show_panel : public Shell_command {
 public:
  void execute() override { Tool_panel::instance().show_panel(); }
  Qt_show_panel* clone() const override { return new Qt_show_panel; }
};

using Qt_show_geometry = Qt_show_panel<Show_geometry, Panel_geometry>;
using Qt_show_model_movement = Qt_show_panel<Show_model_movement, Panel_move_model>;
using Qt_show_monitor = Qt_show_panel<Show_monitor, Panel_monitors>;
using Qt_show_force_field = Qt_show_panel<Show_force_field, Panel_force_field>;
using Qt_show_performance = Qt_show_panel<Show_performance, Panel_performance>;
using Qt_show_profiler = Qt_show_panel<Show_profiler, Panel_profiler>;

class Panel_protocol;
class Panel_select;
using Qt_select = Qt_show_panel<Select, Panel_select>;
using Qt_show_protocol = Qt_show_panel<Show_protocol, Panel_protocol>;

}  // namespace QV

#endif
