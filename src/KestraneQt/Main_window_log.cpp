#include "Main_window_log.h"

#include "IO/Logger.h"
#include "Message_view.h"
#include "Util/Text.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTextBrowser>
#include <QTextCursor>

#include <string>

namespace QV {

namespace {

const char* const prefix = " <font color=#316663>";

}  // namespace

// The self-tests' summaries and banners are columns of blanks: they line up only when every
// blank is kept and every character is as wide as the next.
Main_window::Main_window_log::Main_window_log(QTextBrowser* view)
    : file_(Logger::open_file_output()), view_(view) {
  if (!view_) return;
  // The platform's fixed font where it names one, else the font matched to "monospace".
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (!QFontInfo(font).fixedPitch()) {
    font = QFont("monospace", view_->font().pointSize());
    font.setStyleHint(QFont::TypeWriter);
  }
  view_->setFont(font);
}

QString Main_window::Main_window_log::html(const Text& text) {
  QString escaped = text.to_QString().toHtmlEscaped();
  escaped.replace("\n", "<br>");
  return QString(prefix) + "<span style=\"white-space:pre-wrap\">" + escaped + "</span></font>";
}

// A record always goes to the end, even when the user has clicked elsewhere in the view. The line
// end that closes a record opens the next record's paragraph instead of being shown.
void Main_window::Main_window_log::show(const Text& text, bool ends_line) {
  if (!view_) return;
  Message_view::add(view_, html(text), line_ended_);
  line_ended_ = ends_line;
}

Text_output& Main_window::Main_window_log::print(const Text& text) {
  file_().print(text);
  const std::string whole = text.c_str();
  if (!whole.empty() && whole.back() == '\n')
    show(Text(whole.substr(0, whole.size() - 1).c_str()), true);
  else
    show(text, false);
  return *this;
}

Text_output& Main_window::Main_window_log::print_line(const Text& text) {
  file_().print_line(text);
  show(text, true);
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
