#include "Qt_interface.h"

#include "Controller/Module.h"
#include "Main_window.h"
#include "Qt_command.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QToolBar>

#include <map>

namespace QV {

namespace {

// Guarded pointers: an action goes with its main window, and a window made anew (as in tests)
// must not find the old window's actions.
std::map<Text, QPointer<QAction>>& action_map() {
  static std::map<Text, QPointer<QAction>> the_map;
  return the_map;
}

// Everything but the command's own connection: shortcut, icon with tool bar and tool tip, menu.
void place(QAction* action, const Module_handle& handle) {
  Main_window& window = Main_window::instance();
  if (!handle.shortcut.is_blank()) action->setShortcut(QKeySequence(handle.shortcut.to_QString()));
  if (!handle.icon.is_blank()) {
    QToolBar* bar = window.tool_bar(handle.tool_bar);
    QIcon icon((Program_folders::icon() + Text(Qt_interface::icon_size) + "/" + handle.icon).to_QString());
    icon.addFile((Program_folders::icon() + "none-16.png").to_QString());
    action->setIcon(icon);
    if (!handle.tip.is_blank()) {
      Text tip = handle.tip;
      if (!handle.shortcut.is_blank()) tip = tip + " (" + handle.shortcut + ")";
      action->setToolTip(tip.to_QString());
    }
    bar->addAction(action);
  }
  if (!handle.menu.is_blank()) {
    action_map()[handle.item] = action;
    action->setText(handle.item.to_QString());
    window.menu(handle.menu)->addAction(action);
  }
  // A command reached by its shortcut alone: a shortcut works only on an action that some
  // widget shows, so the window carries it (without showing anything).
  if (handle.menu.is_blank() && handle.icon.is_blank() && !handle.shortcut.is_blank()) window.addAction(action);
}

}  // namespace

Command* Qt_interface::add(Module_void_handle& handle) {
  Qt_command* adapter = new Qt_command(nullptr, handle.command.release());
  QAction* action = new QAction(&Main_window::instance());
  QObject::connect(action, &QAction::triggered, adapter, &Qt_command::execute);
  place(action, handle);
  return adapter;
}

Command_1<bool>* Qt_interface::add_checkable(Module_bool_handle& handle) {
  Qt_bool_command* adapter = new Qt_bool_command(nullptr, handle.command.release());
  QAction* action = new QAction(&Main_window::instance());
  action->setCheckable(true);
  action->setChecked(handle.checked);
  // The switch and the engine agree from the start.
  adapter->execute(handle.checked);
  QObject::connect(action, &QAction::triggered, adapter, &Qt_bool_command::execute);
  place(action, handle);
  return adapter;
}

void Qt_interface::add_separator(const Text& menu) { Main_window::instance().menu(menu)->addSeparator(); }

QAction* Qt_interface::find_action(const Text& item) {
  const auto found = action_map().find(item);
  return found == action_map().end() ? nullptr : found->second.data();
}

}  // namespace QV
