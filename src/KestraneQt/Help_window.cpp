#include "Help_window.h"

#include "Main_window.h"

#include <QDesktopServices>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace QV {

namespace {

QPointer<QTextBrowser> window;

// Qt's messages while a browser is sought: they reach the terminal only when one started, since
// otherwise the program's own window answers the request ("Unable to detect a launcher" would
// only alarm).
struct Held_messages {
  static std::vector<std::pair<QtMsgType, QString>>& held() {
    static std::vector<std::pair<QtMsgType, QString>> messages;
    return messages;
  }
  static void hold(QtMsgType type, const QMessageLogContext&, const QString& text) { held().push_back({type, text}); }

  Held_messages() : previous(qInstallMessageHandler(&Held_messages::hold)) { held().clear(); }
  ~Held_messages() { qInstallMessageHandler(previous); }
  void pass_on() const {
    const QMessageLogContext context;
    for (const auto& m : held())
      if (previous) previous(m.first, context, m.second);
  }
  QtMessageHandler previous;
};

}  // namespace

bool Help_window::show(const QString& page) {
  const QUrl url = QUrl::fromLocalFile(page);
  {
    Held_messages messages;
    const bool started = QDesktopServices::openUrl(url);
    if (started) {
      messages.pass_on();
      return true;
    }
  }
  if (!window) {
    window = new QTextBrowser(&Main_window::instance());
    window->setWindowFlags(Qt::Window);
    window->setObjectName("help_window");
    window->setWindowTitle("Kestrane Morvel - Contents");
    window->resize(820, 900);
  }
  window->setSource(url);
  window->reload();
  if (window->isVisible()) {
    // Asked for again: the window comes to the front.
    window->raise();
    window->activateWindow();
  }
  window->show();
  return false;
}

QTextBrowser* Help_window::own_window() { return window.data(); }

}  // namespace QV
