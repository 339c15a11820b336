#ifndef KESTRANE_HELP_WINDOW_H
#define KESTRANE_HELP_WINDOW_H

#include <QString>

class QTextBrowser;

namespace QV {

// Help > Contents: the documentation page in the desktop's browser, or, when none starts, in a
// window of the program's own.
class Help_window {
 public:
  // Shows the page (an absolute path); true when a browser took it, false when the program's own
  // window shows it.
  static bool show(const QString& page);
  // The program's own window, null until a page went there; it lives with the main window.
  static QTextBrowser* own_window();
};

}  // namespace QV

#endif
