#ifndef KM_TESTS_GUI_X_USER_H
#define KM_TESTS_GUI_X_USER_H

#include "support/Child_program.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace km_test {

// The full path of a program found on PATH; empty when there is none.
std::string program_on_path(const std::string& name);

// An X server of the test's own (Xvfb on a high display number, never :0): the windows that
// other tests show at the same time on the shared screen can take neither its keyboard focus,
// nor its clipboard, nor its window titles. Ended when the object goes.
class Private_X_server {
 public:
  // Fails (std::runtime_error) when the server does not come up within `seconds`.
  explicit Private_X_server(double seconds = 20);
  // The display name, as DISPLAY takes it (":<number>").
  const std::string& display() const { return display_; }

 private:
  std::unique_ptr<Running_child> server_;
  std::string display_;
};

// A person at the keyboard, the mouse and the clipboard of an X display, through xdotool and
// xclip. Every step that fails or hangs throws std::runtime_error with what the tool said.
class X_user {
 public:
  explicit X_user(const std::string& display);

  // The id of the first shown window whose whole title matches the extended regular expression,
  // waited for up to `seconds`; empty when none came.
  std::string wait_for_window(const std::string& title_pattern, double seconds);
  // The ids of the shown top-level windows (main windows, dialogs, popup menus); the native
  // sub-windows of a window, which may still come while it fills, are not among them.
  std::vector<std::string> shown_windows();
  // The first shown window whose id is not among `before`, waited for up to `seconds`; empty
  // when none came (a popup menu has no title of its own to wait for).
  std::string wait_for_new_window(const std::vector<std::string>& before, double seconds);
  // Waits up to `seconds` until the window is no longer shown; false when it still is.
  bool wait_until_hidden(const std::string& window, double seconds);
  // Gives the window the keyboard focus and presses each key (xdotool's names, "ctrl+o") in
  // turn. There is no window manager to activate windows, so the focus is set directly.
  void press(const std::string& window, const std::vector<std::string>& keys);
  // Opens a menu of the window by its key ("alt+f") and chooses an entry by its key. A key
  // pressed before the menu has popped up and taken the keyboard would go to the window: it waits
  // for the popup (a window that was not there before) and for it to close. False when the menu
  // did not pop up or stayed open.
  bool choose(const std::string& window, const std::string& menu, const std::string& entry, double seconds) {
    return choose(window, menu, std::vector<std::string>{entry}, seconds);
  }
  // The same, with the keys pressed in turn in the menu: arrows and Return reach an entry whose
  // key another entry of the menu shares.
  bool choose(const std::string& window, const std::string& menu, const std::vector<std::string>& entry_keys,
              double seconds);
  // Gives the window the keyboard focus and types the text.
  void type(const std::string& window, const std::string& text);
  // Clicks the left button at a point of the window given as fractions of its width and height,
  // with the keys (xdotool's names, "shift+ctrl") held down during the click when given.
  void click(const std::string& window, double x_fraction, double y_fraction, const std::string& held_keys = "");
  // The same at a point given in pixels from the window's top left corner.
  void click_pixel(const std::string& window, int x, int y, const std::string& held_keys = "");
  // Drags with the left button from one point of the window to another (fractions as for click),
  // with the keys held down during the drag when given.
  void drag(const std::string& window, double x0, double y0, double x1, double y1, const std::string& held_keys = "");
  // The text on the clipboard; empty when nobody holds one.
  std::string clipboard();
  // The titles of every shown window, one a line (for failure messages).
  std::string window_titles();

 private:
  // A point of the window given as fractions of its width and height, in pixels (x, y).
  std::pair<std::string, std::string> pixel(const std::string& window, double x_fraction, double y_fraction);
  Child_run run(const std::string& tool, const std::vector<std::string>& arguments, bool must_succeed = true);
  Environment_changes environment_;
  std::string xdotool_, xclip_;
};

// The text with a backslash before each character that has a meaning of its own in an extended
// regular expression.
std::string regex_escaped(const std::string& text);

}  // namespace km_test

#endif
