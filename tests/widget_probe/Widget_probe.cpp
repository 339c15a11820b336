// Loaded into the staged program by window tests (QT_QPA_GENERIC_PLUGINS=kmwidgetprobe:<folder>,
// with this plugin's folder on QT_PLUGIN_PATH), so that a test driving it from outside reaches a
// widget by its object name, not at a pixel measured under one set of fonts. When a file "ask"
// holding an object name appears in the folder, the probe removes it and writes "answer": the
// centre of the shown widget of that name, "x y" in pixels from its window's top-left corner,
// or "none".
#include <QApplication>
#include <QFile>
#include <QFileSystemWatcher>
#include <QGenericPlugin>
#include <QSaveFile>
#include <QWidget>

namespace {

class Widget_probe : public QObject {
 public:
  explicit Widget_probe(const QString& folder) : folder_(folder) {
    watcher_.addPath(folder);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &Widget_probe::answer);
  }

 private:
  void answer() {
    QFile ask(folder_ + "/ask");
    if (!ask.open(QIODevice::ReadOnly)) return;
    const QString name = QString::fromUtf8(ask.readAll()).trimmed();
    ask.close();
    ask.remove();
    QByteArray found = "none\n";
    for (QWidget* widget : QApplication::allWidgets())
      if (widget->objectName() == name && widget->isVisible()) {
        const QPoint centre = widget->mapTo(widget->window(), widget->rect().center());
        found = QByteArray::number(centre.x()) + " " + QByteArray::number(centre.y()) + "\n";
        break;
      }
    // Whole or not at all: the test reads the answer as soon as it is there.
    QSaveFile out(folder_ + "/answer");
    if (out.open(QIODevice::WriteOnly)) {
      out.write(found);
      out.commit();
    }
  }

  QString folder_;
  QFileSystemWatcher watcher_;
};

}  // namespace

class Widget_probe_plugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "widget_probe.json")

 public:
  QObject* create(const QString&, const QString& folder) override { return new Widget_probe(folder); }
};

#include "Widget_probe.moc"
