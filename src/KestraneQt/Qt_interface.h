#ifndef KESTRANE_QT_INTERFACE_H
#define KESTRANE_QT_INTERFACE_H

#include "Controller/User_interface.h"

class QAction;

namespace QV {

// The graphic mode's user interface: each module command becomes an action of the main window,
// with its shortcut, in its menu and, when it has an icon, on its tool bar with its tool tip.
class Qt_interface : public User_interface {
 public:
  // Icons of tool-bar entries come from this subfolder of the Icon folder.
  static constexpr int icon_size = 32;

  Command_1<bool>* add_checkable(Module_bool_handle& handle) override;
  Command* add(Module_void_handle& handle) override;
  void add_separator(const Text& menu) override;

  // The action last made for a menu item of this text, or null.
  static QAction* find_action(const Text& item);
};

}  // namespace QV

#endif
