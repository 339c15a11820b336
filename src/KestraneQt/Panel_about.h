#ifndef KESTRANE_PANEL_ABOUT_H
#define KESTRANE_PANEL_ABOUT_H

#include "Dynamic_singleton.h"

#include <QDialog>

class QLabel;
class QTextBrowser;

namespace QV {

class Text;

// The About dialog: the picture on the left, the application's title, version and credits on
// the right. One at a time; it lives until the process ends once made.
class Panel_about : public QDialog, public Dynamic_singleton<Panel_about> {
  Q_OBJECT

 public:
  Panel_about();

  // The HTML shown in the text browser.
  static Text about_text();

  QLabel* label_Left;
  QTextBrowser* textBrowser;
};

}  // namespace QV

#endif
