/*
 * Runs the Window menu's commands on the main window's MDI area, giving show states to the
 * sub-windows in creation order, and registers the five commands under the Window menu.
 */
#include "Module_Qt.h"

#include "Main_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace QV {

namespace {

// Reaches the MDI area through the main window's singleton, so that window must exist before any
// of these commands runs.
QMdiArea& area() { return *Main_window::instance().MDI_panel; }

template <class Show>
void show_each(Show show) {
  for (QMdiSubWindow* window : area().subWindowList(QMdiArea::CreationOrder)) show(*window);
}

}  // namespace

void Module_Qt::Tile::execute() { area().tileSubWindows(); }
void Module_Qt::Cascade::execute() { area().cascadeSubWindows(); }
void Module_Qt::Minimize::execute() {
  area().tileSubWindows();
  show_each([](QMdiSubWindow& w) { w.showMinimized(); });
}
void Module_Qt::Maximize::execute() {
  show_each([](QMdiSubWindow& w) { w.showMaximized(); });
}
void Module_Qt::Normal::execute() {
  show_each([](QMdiSubWindow& w) { w.showNormal(); });
}

Module_Qt& Module_Qt::instance() {
  // A function-local static is made once, on the first call.
  static Module_Qt the_module;
  return the_module;
}

Module_Qt::Module_Qt() : Module("Qt") {}
Module_Qt::~Module_Qt() = default;

void Module_Qt::install() {
  struct Entry {
    Command* command;
    const char* item;
    const char* tip;
  };
  const Entry entries[] = {{new Tile, "&Tile", "Tile windows."},
                           {new Cascade, "&Cascade", "Cascade windows."},
                           {new Minimize, "&Minimize", "Minimize windows."},
                           {new Maximize, "&Maximize", "Maximize windows."},
                           {new Normal, "&Normal", "Normal windows."}};
  // Every entry has an empty shortcut, tool bar and icon, and keeps its own item text and tip.
  for (const Entry& e : entries) add(e.command, {"&Window", e.item, "", "", "", e.tip});
}

}  // namespace QV
