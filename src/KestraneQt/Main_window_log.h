#ifndef KESTRANE_MAIN_WINDOW_LOG_H
#define KESTRANE_MAIN_WINDOW_LOG_H

#include "IO/Text_output.h"
#include "Main_window.h"
#include "Util/Own.h"

#include <QPointer>
#include <QString>

class QTextBrowser;

namespace QV {

// The graphic mode's log output: every record goes to "_log.txt" in the Report folder (emptied
// when the output is made; standard error when the file can not be opened, as for the engine's
// own log) and, as HTML, to the end of the Log tab, in a font of fixed width. Records are
// escaped and keep their blanks, so a line such as "@<TRIPOS>ATOM" shows as written and columns
// line up. Once the view is gone only the file is written.
class Main_window::Main_window_log : public Text_output {
 public:
  explicit Main_window_log(QTextBrowser* view);
  Text_output& print(const Text& text) override;
  Text_output& print_line(const Text& text) override;
  Text_output& flush() override;

  // The HTML shown for a record: escaped, blanks kept, every line end as "<br>", in the log colour.
  static QString html(const Text& text);

 private:
  void show(const Text& text, bool ends_line);
  Own<Text_output> file_;
  QPointer<QTextBrowser> view_;
  // Whether the last record ended its line: the next one starts a paragraph.
  bool line_ended_ = false;
};

}  // namespace QV

#endif
