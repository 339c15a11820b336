#include "Main_window_user.h"

#include "Collections/Array_of.h"
#include "Dialog_choose.h"
#include "Failure_report.h"
#include "IO/Interruption.h"
#include "Main_window.h"
#include "Message_view.h"
#include "Modal_dialogs.h"
#include "Util/Flaw_description.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"
#include "timer/Platform_timer.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTime>

#include <cstdint>

namespace QV {

namespace {

bool clock_running = false;
bool clock_started = false;
// The counter at the last animation step and at the last time events ran.
std::int64_t last_tick = 0;
std::int64_t last_events = 0;
std::int64_t counter_frequency = 0;
int tick_count = 0;
// Seconds between two event runs: a menu opens or Stop is taken within about this time, and the
// stretch between two calls, while a computation goes on (with a tenth, the minimisation of
// 110 592 sites kept a click waiting 0.24 s); an empty run costs tens of microseconds. The status
// text changes at a calmer pace.
const double events_pause = 0.05;
const double animation_pause = 0.3;

// The mark of a tab holding unseen messages: the Icon folder's picture, or a drawn "!" when the
// picture is missing (a blank icon would never count as a mark).
QIcon mark_icon() {
  QIcon icon((Program_folders::icon() + "!.png").to_QString());
  if (!icon.availableSizes().isEmpty()) return icon;
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(0xac, 0x76, 0x20));
  QFont font = painter.font();
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, "!");
  painter.end();
  return QIcon(pixmap);
}

// Messages are shown as text: markup characters are escaped, line ends become line breaks.
QString message_html(const Text& text) {
  QString html = text.to_QString().toHtmlEscaped();
  html.replace("\n", " <br> ");
  return html;
}

}  // namespace

bool Main_window_user::busy_clock_running() { return clock_running; }

namespace {
Main_window_user::Error_record* error_record = nullptr;
}

Main_window_user::Error_record::Error_record() : outer_(error_record) { error_record = this; }

Main_window_user::Error_record::~Error_record() { error_record = outer_; }

void Main_window_user::status(const Text& text) {
  QLabel* label = Main_window::instance().status_label;
  label->setText(without_flaw_sites(text).to_QString());
  label->repaint();
}

void Main_window_user::append(QWidget* tab, QTextBrowser* view, const QString& html_message, bool repeats_count) {
  // The message that went last into a view, and how often it came in a row: a repeated message
  // (one per atom of a model, say) stays one paragraph that counts its repetitions, with the time
  // of the latest. Anything else written into the view since starts anew.
  static struct {
    QPointer<QTextBrowser> view;
    int revision = -1;
    QString message;
    QString separator;
    int repeats = 0;
  } last;
  static const QString paragraph_end = "<br>";
  const QString message =
      html_message.endsWith(paragraph_end) ? html_message.chopped(paragraph_end.size()) : html_message;
  const QString time = "<font color=#888888>" + QTime::currentTime().toString(Qt::TextDate);
  // A tab in the background is marked for every message it gets, a repeat of one already seen
  // included: the repeat is news too.
  QTabWidget* area = Main_window::instance().tabWidget_middle;
  const int index = area->indexOf(tab);
  const bool marks = area->currentWidget() != tab && index >= 0 && area->tabIcon(index).isNull();
  if (marks) area->setTabIcon(index, mark_icon());
  if (repeats_count && last.view == view && last.revision == view->document()->revision() && last.message == message) {
    ++last.repeats;
    Message_view::replace_last(view, last.separator + time + message + " <font color=#888888>(" +
                                         QString::number(last.repeats) + " times)</font>");
  } else {
    const QString separator = marks ? "<font color=#eeeeee>" + QString(52, '_') + "</font><br><br>" : QString();
    Message_view::add(view, separator + time + message, true);
    last.view = view;
    last.message = message;
    last.separator = separator;
    last.repeats = 1;
  }
  last.revision = view->document()->revision();
  view->repaint();
}

void Main_window_user::info(const Text& text) {
  // Information may be an HTML table made by the engine, so it is shown as markup.
  QString message = text.to_QString();
  message.replace("\n", " <br> ");
  Main_window& window = Main_window::instance();
  append(window.tab_Info, window.info, "</font> <font color=#316663>" + message + "</font><br>");
}

void Main_window_user::warning(const Text& text) {
  Main_window& window = Main_window::instance();
  append(window.tab_Warn, window.warn, "</font> <font color=#316663>" + message_html(without_flaw_sites(text)) + "</font><br>",
         true);
}

void Main_window_user::error(const Text& message) {
  const Text text = without_flaw_sites(message);
  for (Error_record* record = error_record; record != nullptr; record = record->outer_)
    record->text_ = record->text_.is_blank() ? text : record->text_ + "\n" + text;
  Main_window& window = Main_window::instance();
  append(window.tab_Warn, window.warn,
         "</font> <font color=\"#ac7620\"><u>" + message_html(text) + "</u></font><br>");
  // The status line says it too (its first line): it would otherwise still show what came before,
  // "NWChem started" while the job's results, or an edit of its model, are refused.
  const QString shown = text.to_QString();
  status(Text(shown.left(shown.indexOf('\n'))));
}

void Main_window_user::fatal_error(const Text& text) {
  QMessageBox box(QMessageBox::Critical, "Error", without_flaw_sites(text).to_QString(), QMessageBox::Ok,
                  &Main_window::instance());
  run_modal(box);
}

bool Main_window_user::question(const Text& text) {
  QMessageBox box(QMessageBox::Question, "Question", text.to_QString(), QMessageBox::Yes | QMessageBox::No,
                  &Main_window::instance());
  box.setDefaultButton(QMessageBox::Yes);
  return run_modal(box) == QMessageBox::Yes;
}

bool Main_window_user::choose(const Text& prompt, const Array_of<Text>& options, int& index) {
  Dialog_choose dialog(prompt, options, &Main_window::instance());
  if (run_modal(dialog) != QDialog::Accepted) return false;
  index = dialog.current_row();
  return true;
}

bool Main_window_user::choose(const Text& prompt, const Array_of<Text>& options, Text& choice) {
  Dialog_choose dialog(prompt, options, &Main_window::instance());
  if (run_modal(dialog) != QDialog::Accepted) return false;
  choice = dialog.current_text();
  return true;
}

bool Main_window_user::clock_step() {
  std::int64_t now = 0;
  if (!clock_started) {
    if (!platform::query_performance_frequency(counter_frequency) || counter_frequency == 0 ||
        !platform::query_performance_counter(last_tick))
      throw "Does not support a high-resolution performance counter.";
    // The first call runs events: none ran at a clock before it (a process's first long
    // computation would hold them a pause longer).
    last_events = last_tick - static_cast<std::int64_t>(events_pause * static_cast<double>(counter_frequency));
    clock_started = true;
  }
  platform::query_performance_counter(now);
  const double frequency = static_cast<double>(counter_frequency);
  if (static_cast<double>(now - last_events) / frequency < events_pause) return false;
  last_events = now;
  if (static_cast<double>(now - last_tick) / frequency < animation_pause) return true;
  last_tick = now;
  ++tick_count;
  static const char animation[] = {' ', '.', ':', '.', ' '};
  const QChar c = QChar(animation[tick_count % 5]);
  QLabel* label = Main_window::instance().status_label;
  QString text = label->text();
  const int n = text.size();
  if (n > 1 && text[n - 2] == ' ' && (text[n - 1] == ' ' || text[n - 1] == '.' || text[n - 1] == ':'))
    text[n - 1] = c;
  else
    text += QString(" ") + c;
  label->setText(text);
  label->repaint();
  return true;
}

void Main_window_user::run_events() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher) return;
  const Interruption::Held events;
  // A turn runs what waited when it began: the timers and input that came due during a long
  // paint, or the frame a view asks for once it has sent its data, wait for the next. The bound
  // keeps a stream of events from holding the computation.
  for (int turn = 0; turn < 8 && dispatcher->processEvents(QEventLoop::ExcludeSocketNotifiers); ++turn) {
  }
}

void Main_window_user::clock() {
  // A Stop that came through events run elsewhere ends the run here.
  Interruption::at_clock();
  clock_running = true;
  try {
    if (!clock_step()) {
      // Too soon since the last step: nothing at all happens, not even event processing.
      clock_running = false;
      return;
    }
  } catch (...) {
    report_failure_to_user("status->repaint in Main_window_user::clock()");
  }
  try {
    run_events();
  } catch (...) {
    report_failure_to_user("qApp->processEvents in Main_window_user::clock()");
  }
  clock_running = false;
  Interruption::at_clock();
}

}  // namespace QV
