// Opening a file and showing it in the workbench, as File > Open does once a file is chosen: a
// new model window with its two views, the file read into the model, the views fitted, and then
// the window shown and drawn (events processed as the event loop would, then the GL work
// finished: "first frame" is everything the event loop does until the picture is on screen). The
// window is closed again between runs. Then ordinary frames of the opened model: the first
// view turned a little per frame, drawn and finished.
//
// Files: Debian's 1tii.pdb (pymol-data) and boxes of 100 000 and 10 000 water atoms written by
// the program's own PDB writer to $TMPDIR/km-bench/water-N.pdb, which bench/view_peers.py opens
// in PyMOL for comparison. Runs under xvfb-run on the staged program tree (build/stage).
//
// Frames are drawn in the model window as shipped: its view's own buffer (the sample count the
// window asked for), swapped to the screen and finished. With KM_VIEW_CAMERA=FILE, turn_opened
// writes the view's camera and size there (for PyMOL to draw the same picture) and its first
// frame beside it as FILE.png.
//
//   km_view_bench --open-fresh FILE [--linger SECONDS]
// times one File > Open in a process that has done nothing else but show its main window: from
// the open dialog's Return (the dialog answered by the program) until the picture is on screen,
// and prints "open_show_s=... cpu_s=..." (processor time of all the process's threads). With
// --linger it also prints the steady clock's seconds at the two marks ("start_clock=...
// end_clock=...", the clock Python's time.monotonic reads) and then runs the event loop that long
// before it ends, so that a screen reader (bench/screen_open_peers.py --marks) can see what the
// screen still shows after the end mark.
#include "Graphic_configuration.h"
#include "Main_window.h"
#include "Model_RM_widget.h"
#include "Model_RM_window.h"
#include "Factory/Prototype_repository.h"
#include "Measures/Angle_unit.h"
#include "Model/Model.h"
#include "Model/Visual_style.h"
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Model/Model_kit.h"
#include "Model/Model_view_composite.h"
#include "Model/New_model.h"
#include "Project/Project.h"
#include "Storable/Storable.h"
#include "Util/Program_folders.h"
#include "../Process_figures.h"
#include "../Water_box.h"
#include "rm/rm.h"

#include "Modal_dialogs.h"
#include "Qt_file_commands.h"

#include <QApplication>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QOpenGLFramebufferObject>
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char* const tii = "/usr/share/pymol/data/demo/1tii.pdb";

void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

QV::Model_RM_window& window_of(QV::Model& model) {
  return dynamic_cast<QV::Model_RM_window&>(model.kit().views().at(0));
}

// Seconds spent in each step of an open, summed over the runs.
struct Open_steps {
  double window = 0, read = 0, fit = 0, first_frame = 0, next_frame = 0;
  int runs = 0;
};

double seconds_since(std::chrono::steady_clock::time_point& start) {
  const auto now = std::chrono::steady_clock::now();
  const double s = std::chrono::duration<double>(now - start).count();
  start = now;
  return s;
}

// What Open does with a chosen file, up to the first frame on screen: the window is made, the
// file read and the views fitted in one go, as File > Open does; the event loop then shows the
// window and draws it.
QV::Model& open_and_show(const std::string& path, Open_steps* steps = nullptr) {
  auto start = std::chrono::steady_clock::now();
  QV::New_model(path.c_str()).execute();
  QV::Model& model = QV::Project::instance().current_model();
  const double window = seconds_since(start);
  model.kit().storable().open(path.c_str(), "auto detect");
  const double read = seconds_since(start);
  model.kit().views().fit_to_screen();
  const double fit = seconds_since(start);
  settle();
  QV::Model_RM_widget& view = *window_of(model).first_view();
  view.makeCurrent();
  glFinish();
  const double first = seconds_since(start);
  if (steps) {
    steps->window += window, steps->read += read, steps->fit += fit, steps->first_frame += first;
    ++steps->runs;
  }
  return model;
}

// An ordinary frame of the model's view, for comparison with the first: the third after it, once
// the GL has compiled what the first frames needed.
void time_next_frame(QV::Model& model, Open_steps& steps) {
  QV::Model_RM_widget& view = *window_of(model).first_view();
  view.makeCurrent();
  for (int i = 0; i < 2; ++i) view.updateGL();
  glFinish();
  auto start = std::chrono::steady_clock::now();
  view.updateGL();
  glFinish();
  steps.next_frame += seconds_since(start);
}

void close_model(QV::Model& model) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window_of(model).parentWidget())) sub->close();
  settle();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// 0: 1tii.pdb, 1: 100 000 water atoms, 2: 10 000 water atoms.
std::string file_of(int which) {
  return which == 0 ? std::string(tii) : km_bench::water_file(which == 1 ? 100000 : 10000);
}

// The view's picture as its window shows it (a multisampled buffer resolved).
struct Swap_access : QGLWidget {
  using QGLWidget::setAutoBufferSwap;
};

QImage view_picture(QV::Model_RM_widget& view) {
  // Drawn again and read before any swap: after a swap the back buffer holds whatever the
  // driver left there (under load, often an empty or stale frame).
  void (QGLWidget::*set_swap)(bool) = &Swap_access::setAutoBufferSwap;
  (view.*set_swap)(false);
  view.updateGL();
  view.makeCurrent();
  QImage image;
  if (!view.format().sampleBuffers()) {
    image = view.grabFrameBuffer();
  } else {
    QOpenGLFramebufferObject resolved(view.size() * view.devicePixelRatioF());
    QOpenGLFramebufferObject::blitFramebuffer(&resolved, nullptr);
    image = resolved.toImage().convertToFormat(QImage::Format_RGB32);
    QOpenGLFramebufferObject::bindDefault();
  }
  (view.*set_swap)(true);
  return image;
}

// The view's camera for a peer: the model-to-camera rotation (rows), the model point the fit
// centred, that point's place in eye space, the vertical field of view, the view's size in
// pixels and the fitting sphere's diameter.
void write_camera(QV::Model& model, QV::Model_RM_widget& view, const char* path) {
  RMcamera3D* camera = nullptr;
  rmNodeGetSceneCamera3D(view.camera_node(), &camera);
  const float fov = rmCamera3DGetFOV(camera);
  rmCamera3DDelete(camera);
  RMmatrix m;
  rmNodeGetCompositeModelMatrix(view.camera_node(), &m);
  double centre[3], size = 0;
  QV::Model_RM_widget::fitting_sphere(model, centre, size);
  const RMvertex3D c = {float(centre[0]), float(centre[1]), float(centre[2])};
  RMvertex3D eye;
  rmPointMatrixTransform(&c, &m, &eye);
  std::ofstream out(path);
  out.precision(9);
  // Points transform as rows, p' = p m: the rotation's row k holds m[.][k].
  out << "rotation";
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j) out << ' ' << m.m[j][k];
  out << "\ncentre " << centre[0] << ' ' << centre[1] << ' ' << centre[2];
  out << "\neye " << eye.x << ' ' << eye.y << ' ' << eye.z - view.camera_distance();
  out << "\nfov " << fov << "\nsize " << view.width() << ' ' << view.height() << "\ndiameter " << size << '\n';
  view_picture(view).save((std::string(path) + ".png").c_str());
}

void open_file(benchmark::State& state) {
  const std::string path = file_of(int(state.range(0)));
  QV::Program_folders::base() = KM_STAGE_DIR "/";
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("file missing (pymol-data not installed?)");
    return;
  }
  int atoms = 0;
  Open_steps steps;
  for (auto _ : state) {
    QV::Model& model = open_and_show(path, &steps);
    state.PauseTiming();
    time_next_frame(model, steps);
    atoms = model.atom_count();
    close_model(model);
    state.ResumeTiming();
  }
  state.counters["atoms"] = atoms;
  // Milliseconds per step: the empty window, reading, fitting, the first frame, and an ordinary
  // frame after it (timed outside the open).
  const double n = std::max(steps.runs, 1) / 1000.0;
  state.counters["window_ms"] = steps.window / n;
  state.counters["read_ms"] = steps.read / n;
  state.counters["fit_ms"] = steps.fit / n;
  state.counters["first_frame_ms"] = steps.first_frame / n;
  state.counters["next_frame_ms"] = steps.next_frame / n;
}
BENCHMARK(open_file)->Arg(0)->Arg(1)->ArgName("water")->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames of an opened model in a display style (0 CPK, 1 stick, 2 ball and stick, 3 wire frame),
// drawn with ray-cast impostors (1) or from meshes only (0, as before impostors existed).
void turn_opened(benchmark::State& state) {
  const std::string path = file_of(int(state.range(0)));
  QV::Program_folders::base() = KM_STAGE_DIR "/";
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("file missing (pymol-data not installed?)");
    return;
  }
  QV::Model& model = open_and_show(path);
  for (int i = 0; i < model.atom_count(); ++i) model.atom(i).kit().visuals().set_style(QV::Visual_style(int(state.range(1))));
  for (int i = 0; i < model.bond_count(); ++i) model.bond(i).kit().visuals().set_style(QV::Visual_style(int(state.range(1))));
  QV::Model_RM_widget& view = *window_of(model).first_view();
  rmPipeSetImpostors(view.pipe(), state.range(2) ? RM_TRUE : RM_FALSE);
  view.updateGL();
  if (const char* camera = std::getenv("KM_VIEW_CAMERA")) write_camera(model, view, camera);
  view.makeCurrent();
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  QV::Angle_unit degree;
  degree.set_value(1.0, "deg");
  const double cpu = km_bench::processor_seconds();
  for (auto _ : state) {
    view.right_Y_view(degree);  // draws the frame
    glFinish();
  }
  // Processor time of all the process's threads (the rasteriser's too) per frame.
  state.counters["cpu_ms"] = 1000 * (km_bench::processor_seconds() - cpu) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["atoms"] = model.atom_count();
  state.counters["width"] = view.width();
  state.counters["height"] = view.height();
  state.counters["samples"] = samples;
  close_model(model);
}
BENCHMARK(turn_opened)
    ->ArgsProduct({{0, 2, 1}, {2, 0, 1, 3}, {0, 1}})
    ->ArgNames({"water", "style", "impostors"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// File > Open as a user gives it, the dialog answered with the file and Return; timed from the
// answer until the first view's picture is drawn, swapped and finished.
int open_fresh(const std::string& path, double linger) {
  std::chrono::steady_clock::time_point start;
  double cpu = 0;
  QV::set_modal_runner([&](QDialog& dialog) {
    if (auto* files = qobject_cast<QFileDialog*>(&dialog)) files->selectFile(QString::fromStdString(path));
    start = std::chrono::steady_clock::now();
    cpu = km_bench::processor_seconds();
    return int(QDialog::Accepted);
  });
  QV::Qt_open().execute();
  QV::set_modal_runner(nullptr);
  QV::Model& model = QV::Project::instance().current_model();
  if (model.atom_count() == 0 || model.kit().views().size() == 0) {
    std::fprintf(stderr, "the open read nothing\n");
    return 1;
  }
  QV::Model_RM_widget& view = *window_of(model).first_view();
  // The event loop's round: the window shown, its size settled, the frame painted and swapped.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (view.paints() == 0 && std::chrono::steady_clock::now() < limit)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  view.makeCurrent();
  glFinish();
  const auto end = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(end - start).count();
  std::printf("atoms=%d open_show_s=%.6f cpu_s=%.6f", model.atom_count(), seconds, km_bench::processor_seconds() - cpu);
  if (linger > 0) {
    const auto clock = [](std::chrono::steady_clock::time_point t) {
      return std::chrono::duration<double>(t.time_since_epoch()).count();
    };
    std::printf(" start_clock=%.6f end_clock=%.6f paints=%d", clock(start), clock(end), view.paints());
  }
  std::printf("\n");
  std::fflush(stdout);
  const auto until = end + std::chrono::duration<double>(linger);
  while (std::chrono::steady_clock::now() < until) QApplication::processEvents(QEventLoop::AllEvents, 10);
  if (linger > 0) {
    std::printf("paints_after_linger=%d\n", view.paints());
    std::fflush(stdout);
  }
  return view.paints() > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string fresh;
  double linger = 0;
  if (argc == 5 && std::strcmp(argv[3], "--linger") == 0) linger = std::atof(argv[4]), argc = 3;
  if (argc == 3 && std::strcmp(argv[1], "--open-fresh") == 0) fresh = argv[2], argc = 1;
  benchmark::Initialize(&argc, argv);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "The view benchmark needs an X server with GL (run it under xvfb-run).\n");
    return 1;
  }
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  static char program[] = KM_STAGE_DIR "/bin/kestrane";
  static char* arguments[] = {program, nullptr};
  QV::Program_folders::set_start_folder(KM_STAGE_DIR "/bin");
  QV::Program_folders::base() = KM_STAGE_DIR "/";
  QV::Graphic_configuration configuration(1, arguments);
  QV::Main_window& window = QV::Main_window::instance();
  window.resize(1000, 800);
  window.show();
  settle();
  if (!fresh.empty()) {
    const int status = open_fresh(fresh, linger);
    std::_Exit(status);  // the figure is out: teardown is no part of it
  }
  benchmark::RunSpecifiedBenchmarks();
  delete QV::Main_window::existing();
  QV::Prototype_repository::instance().shutdown();
  return 0;
}
