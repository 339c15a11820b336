/*
 * Runs the shell's show-geometry command by showing the geometry panel.
 */
#include "Qt_show_geometry.h"

#include "Panel_geometry.h"

namespace QV {

void Qt_show_geometry::execute() { Panel_geometry::instance().show_panel(); }

}  // namespace QV
