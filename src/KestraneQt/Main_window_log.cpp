#include "Main_window_log.h"

#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <QTextBrowser>
#include <QTextCursor>

namespace QV {

namespace {

const char* const prefix = " <font color=#316663>";

}  // namespace

Main_window::Main_window_log::Main_window_log(QTextBrowser* view)
    : File_text_output(Program_folders::report() + "_log.txt", "w"), view_(view) {}

QString Main_window::Main_window_log::html(const Text& text) {
  QString escaped = text.to_QString().toHtmlEscaped();
  escaped.replace("\n", " <br> ");
  return prefix + escaped + "</font>";
}

Text_output& Main_window::Main_window_log::print(const Text& text) {
  File_text_output::print(text);
  if (view_) view_->insertHtml(html(text));
  return *this;
}

Text_output& Main_window::Main_window_log::print_line(const Text& text) {
  File_text_output::print_line(text);
  if (view_) view_->insertHtml(html(text) + " <br> ");
  return *this;
}

Text_output& Main_window::Main_window_log::flush() {
  File_text_output::flush();
  if (view_) {
    view_->moveCursor(QTextCursor::End);
    view_->repaint();
  }
  return *this;
}

}  // namespace QV
