// File > Open of a big file and Close All after it, timed in a process that has done nothing
// else but show its main window, as a user's first open of the day:
//   km_big_open_bench FILE
// prints "atoms=... open_show_s=... open_gap_s=... close_s=... close_gap_s=..." : from the open
// dialog's Return (answered by the program) until the first view has drawn its picture, and from
// Close All until the window holds no model; each gap is the longest time the event loop did not
// come round meanwhile (the window frozen that long: no repaint, no key). Runs under xvfb-run on
// the staged program tree (build/stage); bench/big_open_peers.py runs it beside the engine and
// PyMOL.
#include "Graphic_configuration.h"
#include "Main_window.h"
#include "Modal_dialogs.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Model_view_composite.h"
#include "Model_RM_widget.h"
#include "Model_RM_window.h"
#include "Project/Project.h"
#include "Qt_file_commands.h"
#include "Util/Program_folders.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The longest wait between two turns of the event loop while it is watched: a timer of 10 ms
// that notes how late each of its shots came.
class Gap_watch {
 public:
  Gap_watch() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { note(); });
  }
  void start() {
    longest_ = 0;
    last_ = Clock::now();
    timer_.start();
  }
  double stop() {
    note();
    timer_.stop();
    return longest_;
  }

 private:
  void note() {
    const Clock::time_point now = Clock::now();
    longest_ = std::max(longest_, seconds(now - last_));
    last_ = now;
  }
  QTimer timer_;
  Clock::time_point last_;
  double longest_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: km_big_open_bench FILE\n");
    return 2;
  }
  const std::string path = argv[1];
  int qt_count = 1;
  QApplication application(qt_count, argv);
  std::setlocale(LC_NUMERIC, "C");
  static char program[] = KM_STAGE_DIR "/bin/kestrane";
  static char* arguments[] = {program, nullptr};
  QV::Program_folders::set_start_folder(KM_STAGE_DIR "/bin");
  QV::Program_folders::base() = KM_STAGE_DIR "/";
  QV::Graphic_configuration configuration(1, arguments);
  QV::Main_window& window = QV::Main_window::instance();
  window.resize(1000, 800);
  window.show();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();

  Gap_watch watch;
  Clock::time_point start;
  QV::set_modal_runner([&](QDialog& dialog) {
    if (auto* files = qobject_cast<QFileDialog*>(&dialog)) files->selectFile(QString::fromStdString(path));
    start = Clock::now();
    watch.start();
    return int(QDialog::Accepted);
  });
  QV::Qt_open().execute();
  QV::set_modal_runner([](QDialog&) { return int(QDialog::Accepted); });
  QV::Project& project = QV::Project::instance();
  if (project.model_count() == 0 || project.current_model().atom_count() == 0) {
    std::fprintf(stderr, "the open read nothing\n");
    return 1;
  }
  QV::Model& model = project.current_model();
  const int atoms = model.atom_count();
  QV::Model_RM_widget& view = *dynamic_cast<QV::Model_RM_window&>(model.kit().views().at(0)).first_view();
  const Clock::time_point limit = Clock::now() + std::chrono::seconds(600);
  while (view.paints() == 0 && Clock::now() < limit) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  view.makeCurrent();
  glFinish();
  const double open_show = seconds(Clock::now() - start);
  const double open_gap = watch.stop();

  start = Clock::now();
  watch.start();
  window.close_all();
  while (project.model_count() > 0 && Clock::now() < limit) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const double close = seconds(Clock::now() - start);
  const double close_gap = watch.stop();
  std::printf("atoms=%d open_show_s=%.6f open_gap_s=%.6f close_s=%.6f close_gap_s=%.6f\n", atoms, open_show, open_gap,
              close, close_gap);
  std::fflush(stdout);
  std::_Exit(project.model_count() == 0 ? 0 : 1);
}
