#include "Main_window_log.h"

#include "IO/Logger.h"
#include "Util/Text.h"

#include <QTextBrowser>
#include <QTextCursor>

namespace QV {

namespace {

const char* const prefix = " <font color=#316663>";

}  // namespace

Main_window::Main_window_log::Main_window_log(QTextBrowser* view)
    : file_(Logger::open_file_output()), view_(view) {}

QString Main_window::Main_window_log::html(const Text& text) {
  QString escaped = text.to_QString().toHtmlEscaped();
  escaped.replace("\n", " <br> ");
  return prefix + escaped + "</font>";
}

// A record always goes to the end, even when the user has clicked elsewhere in the view.
void Main_window::Main_window_log::show(const QString& record_html) {
  if (!view_) return;
  view_->moveCursor(QTextCursor::End);
  view_->insertHtml(record_html);
}

Text_output& Main_window::Main_window_log::print(const Text& text) {
  file_().print(text);
  show(html(text));
  return *this;
}

Text_output& Main_window::Main_window_log::print_line(const Text& text) {
  file_().print_line(text);
  show(html(text) + " <br> ");
  return *this;
}

Text_output& Main_window::Main_window_log::flush() {
  file_().flush();
  if (view_) {
    view_->moveCursor(QTextCursor::End);
    view_->repaint();
  }
  return *this;
}

}  // namespace QV
