// The 3D views' scene-graph kit: building a ball-and-stick scene (one node per atom with a sphere,
// one per bond with a cylinder, as the views make them) and drawing it under Xvfb/llvmpipe.
// Run under xvfb-run; without a display the drawing benchmarks report an error and skip.
#include <rm/rm.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The display styles as the views draw them (numbers of the View menu).
enum Style { cpk = 0, stick = 1, ball_and_stick = 2, wire_frame = 3 };

// Atoms on a cubic lattice of 1.5 angstrom, each bonded to its neighbour along x, in a style:
// ball and stick (spheres of 0.2857 of the carbon radius, one cylinder of 0.3 per bond), CPK
// (spheres of the carbon radius 1.7, no bonds), stick (spheres and two half cylinders of 0.3),
// wire frame (one lit segment of width 2 per bond, no spheres).
struct Scene {
  RMnode* root = nullptr;
  RMnode* camera = nullptr;
  RMnode* object = nullptr;
  std::vector<RMnode*> visuals;  // the nodes their visuals own
  double fit_distance = 0;
  int level = 4;

  // far: the camera that many times the fit distance away (a zoom out, coarser spheres).
  Scene(int atoms, int width, int height, Style style = ball_and_stick, double far = 1) {
    root = node("Root");
    camera = node("Camera");
    RMnode* scene = node("Scene");
    object = node("Object");
    rmNodeAddChild(root, camera);
    rmNodeAddChild(camera, scene);
    rmNodeAddChild(scene, object);
    const float vp[4] = {0, 0, 1, 1};
    rmNodeSetSceneViewport(root, vp);
    const RMcolor4D specular{0.7f, 0.7f, 0.7f, 1}, background{0.6640625f, 0.630859375f, 0.564453125f, 1};
    rmNodeSetSpecularColor(root, &specular);
    rmNodeSetSpecularExponent(root, 20);
    rmNodeSetPolygonCullMode(root, RM_CULL_BACK);
    rmNodeSetSceneBackgroundColor(root, &background);
    for (RMenum which : {RM_LIGHT0, RM_LIGHT1}) {
      RMlight* l = rmLightNew();
      const RMvertex3D direction = which == RM_LIGHT0 ? RMvertex3D{0, 0, 1} : RMvertex3D{-5, 5, -2};
      rmLightSetXYZ(l, &direction);
      rmNodeSetSceneLight(root, which, l);
      rmLightDelete(l);
    }

    const int side = int(std::ceil(std::cbrt(double(atoms))));
    const float spacing = 1.5f;
    std::vector<RMvertex3D> at;
    at.reserve(std::size_t(atoms));
    for (int i = 0; i < atoms; ++i)
      at.push_back({spacing * float(i % side), spacing * float((i / side) % side), spacing * float(i / (side * side))});
    const float extent = spacing * float(side - 1);
    const double size = std::sqrt(3.0) * extent + 5;
    // The views' fit and level of detail: distance for a 20 degree field, level 80 / sqrt(d).
    fit_distance = far * size * 0.5 / std::tan(20 * 0.008722222222222223);
    const int lod = int(80 / std::sqrt(fit_distance));
    level = lod <= 0 ? RM_SPHERES_8 : lod == 1 ? RM_SPHERES_32 : lod == 2 ? RM_SPHERES_128 : RM_SPHERES_512;

    visuals.reserve(std::size_t(2 * atoms));
    const RMcolor4D carbon{0.56f, 0.56f, 0.56f, 1}, bond_colour{0.58f, 0.6f, 0.5f, 1};
    const float radius = style == cpk ? 1.7f : style == stick ? 0.3f : 1.7f * 0.2857142857142857f;
    for (int i = 0; i < atoms; ++i) {
      if (style != wire_frame) {
        RMnode* a = node("Atom");
        RMprimitive* sphere = rmPrimitiveNew(RM_SPHERES);
        rmPrimitiveSetModelFlag(sphere, level);
        rmPrimitiveSetRadii(sphere, 1, &radius, RM_COPY_DATA, nullptr);
        rmPrimitiveSetVertex3D(sphere, 1, &at[std::size_t(i)], RM_COPY_DATA, nullptr);
        rmPrimitiveSetColor4D(sphere, 1, &carbon, RM_COPY_DATA, nullptr);
        rmNodeAddPrimitive(a, sphere);
        rmNodeSetClientData(a, this, nullptr);
        rmNodeAddChild(object, a);
        visuals.push_back(a);
      }
      if (style == cpk || i % side == side - 1 || i + 1 >= atoms) continue;
      RMnode* b = node("Bond");
      const RMvertex3D& p = at[std::size_t(i)];
      const RMvertex3D& q = at[std::size_t(i + 1)];
      const RMvertex3D m{(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2};
      const RMvertex3D halves[4] = {p, m, m, q};
      const RMcolor4D ends[2] = {carbon, bond_colour};
      RMprimitive* cylinder = rmPrimitiveNew(style == wire_frame ? RM_LINES : RM_CYLINDERS);
      if (style == wire_frame) {
        const RMvertex3D zero[2] = {};
        rmPrimitiveSetVertex3D(cylinder, 2, &p, RM_COPY_DATA, nullptr);
        rmPrimitiveSetNormal3D(cylinder, 2, zero, RM_COPY_DATA, nullptr);
        rmPrimitiveSetColor4D(cylinder, 1, &bond_colour, RM_COPY_DATA, nullptr);
        rmNodeSetLineWidth(b, RM_LINEWIDTH_2);
      } else {
        rmPrimitiveSetModelFlag(cylinder, RM_CYLINDERS_32);
        const float r[2] = {0.3f, 0.3f};
        const int n = style == stick ? 2 : 1;
        rmPrimitiveSetRadii(cylinder, n, r, RM_COPY_DATA, nullptr);
        rmPrimitiveSetVertex3D(cylinder, 2 * n, n == 2 ? halves : &p, RM_COPY_DATA, nullptr);
        rmPrimitiveSetColor4D(cylinder, n, n == 2 ? ends : &bond_colour, RM_COPY_DATA, nullptr);
      }
      rmNodeAddPrimitive(b, cylinder);
      rmNodeSetClientData(b, this, nullptr);
      rmNodeAddChild(object, b);
      visuals.push_back(b);
    }

    RMcamera3D* c = rmCamera3DNew();
    const RMvertex3D eye{0, 0, float(fit_distance)};
    rmCamera3DSetEye(c, &eye);
    rmCamera3DSetFOV(c, 20);
    rmCamera3DSetHither(c, 0.1f);
    rmCamera3DSetYon(c, 10000);
    rmCamera3DResetAspectRatio(c, vp, width, height);
    rmNodeSetSceneCamera3D(camera, c);
    rmCamera3DDelete(c);
    const RMvertex3D centre{extent / 2, extent / 2, extent / 2}, shift{-extent / 2, -extent / 2, -extent / 2};
    rmNodeSetCenter(camera, &centre);
    rmNodeSetTranslateVector(camera, &shift);
  }

  ~Scene() {
    rmSubTreeDelete(root);
    for (RMnode* n : visuals) rmNodeDelete(n);
  }

  static RMnode* node(const char* name) { return rmNodeNew(name, RM_RENDERPASS_3D, RM_RENDERPASS_OPAQUE); }
};

void build_scene(benchmark::State& state) {
  const int atoms = int(state.range(0));
  for (auto _ : state) {
    Scene scene(atoms, 800, 600);
    benchmark::DoNotOptimize(scene.root);
  }
  state.counters["atoms"] = atoms;
}
BENCHMARK(build_scene)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Closing a model while its view lives: every visual takes its node off the view's object node,
// one after the other, then deletes it.
void release_visuals(benchmark::State& state) {
  const int atoms = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>(atoms, 800, 600);
    state.ResumeTiming();
    for (RMnode* n : scene->visuals) {
      rmNodeRemoveChild(scene->object, n);
      rmNodeDelete(n);
    }
    scene->visuals.clear();
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(release_visuals)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A right click: the node under a window point of a scene of that size (no GL needed).
void pick_node(benchmark::State& state) {
  const int atoms = int(state.range(0));
  Scene scene(atoms, 800, 600);
  RMpipe* pipe = rmPipeNew(RM_PIPE_GLX);
  rmPipeSetWindowSize(pipe, 800, 600);
  int hits = 0;
  for (auto _ : state) {
    RMpick* pick = rmFramePick(pipe, scene.root, 400, 300);
    hits += rmPickedNode(pick) != nullptr;
    rmPickDelete(pick);
  }
  benchmark::DoNotOptimize(hits);
  rmPipeDelete(pipe);
}
BENCHMARK(pick_node)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One offscreen GL context for the process, made on first use.
struct Gl {
  std::unique_ptr<QGuiApplication> application;
  std::unique_ptr<QOpenGLContext> context;
  std::unique_ptr<QOffscreenSurface> surface;
  std::unique_ptr<QOpenGLFramebufferObject> fbo;
  bool ok = false;

  Gl() {
    static int argc = 1;
    static char name[] = "km_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("DISPLAY")) return;
    if (!QGuiApplication::instance()) application = std::make_unique<QGuiApplication>(argc, argv);
    QSurfaceFormat format;
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    if (!context->create()) return;
    surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(context->format());
    surface->create();
    if (!context->makeCurrent(surface.get())) return;
    fbo = std::make_unique<QOpenGLFramebufferObject>(800, 600, QOpenGLFramebufferObject::Depth);
    ok = fbo->bind();
  }
};

Gl& gl() {
  static Gl instance;
  return instance;
}

// With KM_BENCH_FIRST_FRAME naming a folder, the first frame of each drawing benchmark is written
// there as <benchmark>-<arguments>.png (the picture as it stands in the single-sampled buffer), so
// that bench/view_peers.py --check-framing can compare its framing with PyMOL's.
void keep_first_frame(const benchmark::State& state, const char* benchmark) {
  const char* folder = std::getenv("KM_BENCH_FIRST_FRAME");
  if (!folder || !*folder) return;
  const QString name = QString("%1-%2-%3-%4.png").arg(benchmark).arg(state.range(0)).arg(state.range(1)).arg(state.range(2));
  if (!gl().fbo->toImage().save(QDir(folder).filePath(name)))
    std::fprintf(stderr, "could not write the first frame to %s\n", qPrintable(QDir(folder).filePath(name)));
}

// A first frame that fills the buffers, then one frame per iteration, the scene turned a little
// each time as while the mouse rotates it; shown, when given, puts each frame on show.
void turn_frames(benchmark::State& state, const char* benchmark, RMpipe* pipe, const Scene& scene,
                 const std::function<void()>& shown = {}) {
  rmFrame(pipe, scene.root);
  if (shown) shown();
  glFinish();
  keep_first_frame(state, benchmark);
  const float x1 = 0, y1 = 0, x2 = 0.01f, y2 = 0.005f;
  RMmatrix turn, rotation;
  rmauxArcBall(&x1, &y1, &x2, &y2, &turn);
  rmMatrixIdentity(&rotation);
  for (auto _ : state) {
    rmMatrixMultiply(&rotation, &turn, &rotation);
    rmNodeSetRotateMatrix(scene.camera, &rotation);
    if (rmFrame(pipe, scene.root) != RM_CHILL) {
      state.SkipWithError("frame failed");
      break;
    }
    if (shown) shown();
    glFinish();
  }
}

// Frames of a scene turning a little each frame, as while the mouse rotates it: atoms, style
// (0 CPK, 1 stick, 2 ball and stick, 3 wire frame) and drawing (1 ray-cast impostors where the
// context has shaders, 2 the same in one pass, 0 meshes only, as before impostors existed).
void draw_frames(benchmark::State& state) {
  Gl& g = gl();
  if (!g.ok) {
    state.SkipWithError("no OpenGL context (run under xvfb-run)");
    return;
  }
  const int atoms = int(state.range(0));
  Scene scene(atoms, 800, 600, Style(state.range(1)));
  RMpipe* pipe = rmPipeNew(RM_PIPE_GLX);
  rmPipeSetWindowSize(pipe, 800, 600);
  rmPipeSetContext(pipe, nullptr);
  rmPipeMakeCurrent(pipe);
  rmPipeSetImpostors(pipe, state.range(2) ? RM_TRUE : RM_FALSE);
  rmPipeSetImpostorDepthPass(pipe, state.range(2) == 1 ? RM_TRUE : RM_FALSE);
  // The first frame fills the buffers (build_and_show times it); the turns follow.
  turn_frames(state, "draw_frames", pipe, scene);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["atoms"] = atoms;
  state.counters["sphere_level"] = scene.level;
  rmPipeClose(pipe);
  rmPipeDelete(pipe);
}
// The same frames zoomed out three times the fit distance, where the views' level of detail
// gives the spheres coarser meshes: instances of the level's mesh (1) or one mesh per sphere (0).
void draw_far(benchmark::State& state) {
  Gl& g = gl();
  if (!g.ok) {
    state.SkipWithError("no OpenGL context (run under xvfb-run)");
    return;
  }
  Scene scene(int(state.range(0)), 800, 600, Style(state.range(1)), 3);
  RMpipe* pipe = rmPipeNew(RM_PIPE_GLX);
  rmPipeSetWindowSize(pipe, 800, 600);
  rmPipeSetContext(pipe, nullptr);
  rmPipeMakeCurrent(pipe);
  rmPipeSetImpostors(pipe, state.range(2) ? RM_TRUE : RM_FALSE);
  turn_frames(state, "draw_far", pipe, scene);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["sphere_level"] = scene.level;
  rmPipeClose(pipe);
  rmPipeDelete(pipe);
}

// The frames of draw_frames (impostors, spheres in one pass) in a multisampled buffer of four
// samples (as views' windows asked for before they drew one sample a pixel with outlines that
// take their share of pixels), resolved into a single-sampled one each frame as a window's
// buffer swap does. The CPU column counts the rasteriser's threads too: steadier than
// the real time on a loaded machine.
void draw_multisampled(benchmark::State& state) {
  Gl& g = gl();
  if (!g.ok) {
    state.SkipWithError("no OpenGL context (run under xvfb-run)");
    return;
  }
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  format.setSamples(int(state.range(2)));
  QOpenGLFramebufferObject samples(800, 600, format);
  if (!samples.bind()) {
    state.SkipWithError("no multisampled framebuffer");
    return;
  }
  Scene scene(int(state.range(0)), 800, 600, Style(state.range(1)));
  RMpipe* pipe = rmPipeNew(RM_PIPE_GLX);
  rmPipeSetWindowSize(pipe, 800, 600);
  rmPipeSetContext(pipe, nullptr);
  rmPipeMakeCurrent(pipe);
  turn_frames(state, "draw_multisampled", pipe, scene, [&] { QOpenGLFramebufferObject::blitFramebuffer(g.fbo.get(), &samples); });
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["samples"] = samples.format().samples();
  rmPipeClose(pipe);
  rmPipeDelete(pipe);
  g.fbo->bind();
}
BENCHMARK(draw_multisampled)
    ->ArgsProduct({{10000, 100000}, {ball_and_stick, cpk, stick, wire_frame}, {4}})
    ->ArgNames({"atoms", "style", "samples"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

BENCHMARK(draw_far)
    ->ArgsProduct({{100000}, {ball_and_stick, cpk}, {0, 1}})
    ->ArgNames({"atoms", "style", "impostors"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The CPU column counts every thread of the process: a software rasteriser's own threads too.
BENCHMARK(draw_frames)
    ->ArgsProduct({{10000, 100000}, {ball_and_stick, cpk, stick, wire_frame}, {0, 1, 2}})
    ->ArgNames({"atoms", "style", "impostors"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A scene shown for the first time: the scene built (as the views build it on an open) and its
// first frame drawn, with buffers to fill.
void build_and_show(benchmark::State& state) {
  Gl& g = gl();
  if (!g.ok) {
    state.SkipWithError("no OpenGL context (run under xvfb-run)");
    return;
  }
  const int atoms = int(state.range(0));
  for (auto _ : state) {
    Scene scene(atoms, 800, 600);
    RMpipe* pipe = rmPipeNew(RM_PIPE_GLX);
    rmPipeSetWindowSize(pipe, 800, 600);
    rmPipeSetContext(pipe, nullptr);
    rmPipeMakeCurrent(pipe);
    rmPipeSetImpostors(pipe, state.range(1) ? RM_TRUE : RM_FALSE);
    rmFrame(pipe, scene.root);
    glFinish();
    state.PauseTiming();
    rmPipeClose(pipe);
    rmPipeDelete(pipe);
    state.ResumeTiming();
  }
  state.counters["atoms"] = atoms;
}
BENCHMARK(build_and_show)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"atoms", "impostors"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
