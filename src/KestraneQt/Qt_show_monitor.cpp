/*
 * Runs the shell's show-monitor command by showing the monitors panel.
 */
#include "Qt_show_monitor.h"

#include "Panel_monitors.h"

namespace QV {

void Qt_show_monitor::execute() { Panel_monitors::instance().show_panel(); }

}  // namespace QV
