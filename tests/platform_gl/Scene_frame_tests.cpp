// The frame call draws into an offscreen OpenGL context: background, lit and fogged spheres,
// lines with their widths and stipples, and picking that agrees with what is drawn.
#include <rm/rm.h>
#include <rm/rm_impostors.h>
#include <rm/rm_pipe_data.h>
#include <rm/rm_scene_data.h>

#include "support/Random_rotation.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFramebufferObjectFormat>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int size = 200;

// The 3D view's set-up, through the kit: root with viewport, material and two lights; camera at
// distance 50 with a 20 degree field of view; fog from 0.95 to 1.2 times the distance.
struct View {
  RMnode* root = nullptr;
  RMnode* camera = nullptr;
  RMnode* scene = nullptr;
  RMnode* object = nullptr;

  // A camera 50 along z looking at the origin, y up, with that field of view (the caller deletes it).
  static RMcamera3D* looking_down_z(float fov) {
    RMcamera3D* c = rmCamera3DNew();
    const RMvertex3D eye{0, 0, 50}, at{0, 0, 0}, up{0, 1, 0};
    rmCamera3DSetEye(c, &eye);
    rmCamera3DSetAt(c, &at);
    rmCamera3DSetUpVector(c, &up);
    rmCamera3DSetHither(c, 0.1f);
    rmCamera3DSetYon(c, 10000);
    rmCamera3DSetFOV(c, fov);
    return c;
  }

  explicit View(bool fog) {
    root = node("Root");
    camera = node("Camera");
    scene = node("Scene");
    object = node("Object");
    rmNodeAddChild(root, camera);
    rmNodeAddChild(camera, scene);
    rmNodeAddChild(scene, object);
    const float vp[4] = {0, 0, 1, 1};
    rmNodeSetSceneViewport(root, vp);
    const RMcolor4D ambient{0.5f, 0.5f, 0.5f, 1}, diffuse{0.6f, 0.6f, 0.6f, 1}, specular{0.7f, 0.7f, 0.7f, 1};
    rmNodeSetAmbientColor(root, &ambient);
    rmNodeSetDiffuseColor(root, &diffuse);
    rmNodeSetSpecularColor(root, &specular);
    rmNodeSetSpecularExponent(root, 20);
    rmNodeSetNormalizeNormals(root, RM_FALSE);
    rmNodeSetShader(root, RM_SHADER_SMOOTH);
    rmNodeSetPolygonDrawMode(root, RM_FRONT, RM_FILL);
    rmNodeSetPolygonCullMode(root, RM_CULL_BACK);
    rmNodeSetFrontFace(root, RM_CCW);
    rmNodeSetLineStyle(root, RM_LINES_SOLID);
    rmNodeSetLineWidth(root, RM_LINEWIDTH_NARROW);

    RMcamera3D* c = looking_down_z(20);
    rmCamera3DSetProjection(c, RM_PROJECTION_PERSPECTIVE);
    rmCamera3DResetAspectRatio(c, vp, size, size);
    rmNodeSetSceneCamera3D(camera, c);
    rmCamera3DDelete(c);

    const RMcolor4D background{0.6640625f, 0.630859375f, 0.564453125f, 1};
    rmNodeSetSceneBackgroundColor(root, &background);
    light(RM_LIGHT0, 0.15f, 0.6f, 0.1f, {0, 0, 1});
    light(RM_LIGHT1, 0.0f, 0.25f, 0.4f, {-5, 5, -2});
    RMlightModel* model = rmLightModelNew();
    const RMcolor4D global{0.15f, 0.15f, 0.15f, 1};
    rmLightModelSetAmbient(model, &global);
    rmNodeSetSceneLightModel(root, model);
    rmLightModelDelete(model);

    if (fog) {
      RMfog* f = rmFogNew();
      const RMcolor4D colour{0.4375f, 0.40625f, 0.375f, 1};
      rmFogSetColor(f, &colour);
      rmFogSetMode(f, 0x2601);  // GL_LINEAR
      rmFogSetDensity(f, 1);
      rmFogSetStartEnd(f, 47.5f, 60.0f);
      rmNodeSetSceneFog(scene, f);
      rmFogDelete(f);
    }
  }
  ~View() { rmSubTreeDelete(root); }

  static RMnode* node(const char* name) { return rmNodeNew(name, RM_RENDERPASS_3D, RM_RENDERPASS_OPAQUE); }

  void light(RMenum which, float a, float d, float s, RMvertex3D direction) {
    RMlight* l = rmLightNew();
    const RMcolor4D ambient{a, a, a, 1}, diffuse{d, d, d, 1}, specular{s, s, s, 1};
    rmLightSetColor(l, &ambient, &diffuse, &specular);
    rmLightSetXYZ(l, &direction);
    rmNodeSetSceneLight(root, which, l);
    rmLightDelete(l);
  }

  RMnode* add(RMenum kind, std::vector<RMvertex3D> v, std::vector<float> radii, std::vector<RMcolor4D> colours,
              bool zero_normals = false) {
    RMnode* n = node(kind == RM_SPHERES ? "Atom" : "Bond");
    RMprimitive* p = rmPrimitiveNew(kind);
    rmPrimitiveSetVertex3D(p, int(v.size()), v.data(), RM_COPY_DATA, nullptr);
    if (!radii.empty()) rmPrimitiveSetRadii(p, int(radii.size()), radii.data(), RM_COPY_DATA, nullptr);
    rmPrimitiveSetColor4D(p, int(colours.size()), colours.data(), RM_COPY_DATA, nullptr);
    if (zero_normals) {
      const std::vector<RMvertex3D> normals(v.size(), RMvertex3D{0, 0, 0});
      rmPrimitiveSetNormal3D(p, int(normals.size()), normals.data(), RM_COPY_DATA, nullptr);
    }
    rmNodeAddPrimitive(n, p);
    rmNodeAddChild(object, n);
    return n;
  }
};

class Scene_frame : public ::testing::Test {
 protected:
  void SetUp() override {
    QSurfaceFormat format;
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    context.setFormat(format);
    if (!context.create()) GTEST_SKIP() << "no OpenGL context here (run under xvfb-run)";
    surface.setFormat(context.format());
    surface.create();
    ASSERT_TRUE(context.makeCurrent(&surface));
    fbo = std::make_unique<QOpenGLFramebufferObject>(size, size, QOpenGLFramebufferObject::Depth);
    ASSERT_TRUE(fbo->bind());
    pipe = rmPipeNew(RM_PIPE_GLX);
    rmPipeSetProcessingMode(pipe, RM_PIPE_MULTISTAGE);
    rmPipeSetSwapBuffersFunc(pipe, nullptr);
    rmPipeSetWindowSize(pipe, size, size);
    rmPipeSetContext(pipe, nullptr);
    ASSERT_EQ(rmPipeMakeCurrent(pipe), RM_CHILL);  // adopts the current context
    rmPipeSetDisplayListEnable(pipe, RM_TRUE);
  }
  void TearDown() override {
    if (pipe) {
      EXPECT_EQ(rmPipeClose(pipe), RM_CHILL);
      EXPECT_EQ(rmPipeDelete(pipe), RM_CHILL);
    }
    fbo.reset();
    context.doneCurrent();
  }

  QImage draw(View& view) {
    EXPECT_EQ(rmFrame(pipe, view.root), RM_CHILL);
    return fbo->toImage();
  }

  RMnode* picked(View& view, int x, int y) {
    RMpick* pick = rmFramePick(pipe, view.root, x, y);
    RMnode* n = rmPickedNode(pick);
    rmPickDelete(pick);
    return n;
  }

  QOpenGLContext context;
  QOffscreenSurface surface;
  std::unique_ptr<QOpenGLFramebufferObject> fbo;
  RMpipe* pipe = nullptr;
};

// Colour channels of a pixel as 0..255.
void expect_pixel(const QImage& image, int x, int y, int r, int g, int b, int tolerance) {
  const QColor c = image.pixelColor(x, y);
  EXPECT_NEAR(c.red(), r, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(c.green(), g, tolerance) << "at " << x << "," << y;
  EXPECT_NEAR(c.blue(), b, tolerance) << "at " << x << "," << y;
}

int channel(double v) { return int(std::lround(std::min(1.0, v) * 255.0)); }

TEST_F(Scene_frame, background_fills_the_window_and_a_lit_sphere_shows_its_colour) {
  View view(true);
  view.add(RM_SPHERES, {{0, 0, 0}}, {3.0f}, {{1, 0, 0, 1}});
  const QImage image = draw(view);
  expect_pixel(image, 0, 0, channel(0.6640625), channel(0.630859375), channel(0.564453125), 1);
  expect_pixel(image, size - 1, size - 1, channel(0.6640625), channel(0.630859375), channel(0.564453125), 1);
  // The front pole faces the first light: global 0.15 + ambient 0.15 + diffuse 0.6 on red, and a
  // specular 0.1 * 0.7 on every channel; 47 from the eye it lies before the fog's start.
  expect_pixel(image, size / 2, size / 2, channel(0.97), channel(0.07), channel(0.07), 4);
}

// Every pixel of a ray-cast sphere or cylinder against the fixed-function lighting worked out by
// hand: the eye ray through the pixel's centre meets the surface, its normal lit by the two lights
// (their ambient, diffuse and specular with the infinite viewer's half vectors) and the global
// ambient, for a whole specular exponent and one with a fraction; near the eye, and small and far
// away seen through a narrow field (as atoms and bonds of a large model fitted to the window: the
// squares of their distances hold few bits for their radii). Pixels on the outline are left out.
TEST_F(Scene_frame, ray_cast_spheres_and_cylinders_are_lit_as_the_fixed_function_formula_gives) {
  const double colour[3] = {0.2, 0.5, 0.9};
  struct Light {
    double ambient, diffuse, specular, l[3], h[3];
  } lights[2] = {{0.15, 0.6, 0.1, {0, 0, 1}, {}}, {0.0, 0.25, 0.4, {-5, 5, -2}, {}}};
  for (Light& light : lights) {
    double n = std::sqrt(light.l[0] * light.l[0] + light.l[1] * light.l[1] + light.l[2] * light.l[2]);
    for (double& v : light.l) v /= n;
    const double h[3] = {light.l[0], light.l[1], light.l[2] + 1};
    n = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    for (int k = 0; k < 3; ++k) light.h[k] = h[k] / n;
  }
  const struct {
    RMenum kind;
    float field, distance, radius, exponent;
  } cases[] = {{RM_SPHERES, 20, 50, 3, 20},     {RM_SPHERES, 20, 50, 3, 7.5f},     {RM_SPHERES, 0.5f, 400, 0.5f, 20},
               {RM_CYLINDERS, 20, 50, 2, 20},   {RM_CYLINDERS, 20, 50, 2, 7.5f},   {RM_CYLINDERS, 0.5f, 400, 0.3f, 20}};
  for (const auto& at : cases) {
    const bool sphere = at.kind == RM_SPHERES;
    SCOPED_TRACE(testing::Message() << (sphere ? "sphere" : "cylinder") << ", field " << at.field << ", distance "
                                    << at.distance << ", exponent " << at.exponent);
    View view(false);
    RMcamera3D* camera = rmCamera3DNew();
    const RMvertex3D eye{0, 0, at.distance}, origin{0, 0, 0}, up{0, 1, 0};
    const float vp[4] = {0, 0, 1, 1};
    rmCamera3DSetEye(camera, &eye);
    rmCamera3DSetAt(camera, &origin);
    rmCamera3DSetUpVector(camera, &up);
    rmCamera3DSetHither(camera, 0.1f);
    rmCamera3DSetYon(camera, 10000);
    rmCamera3DSetFOV(camera, at.field);
    rmCamera3DSetProjection(camera, RM_PROJECTION_PERSPECTIVE);
    rmCamera3DResetAspectRatio(camera, vp, size, size);
    rmNodeSetSceneCamera3D(view.camera, camera);
    rmCamera3DDelete(camera);
    rmNodeSetSpecularExponent(view.root, at.exponent);
    // The cylinder along x, its open ends far outside the window.
    const float reach = at.distance;
    RMnode* item = view.add(at.kind, sphere ? std::vector<RMvertex3D>{{0, 0, 0}} : std::vector<RMvertex3D>{{-reach, 0, 0}, {reach, 0, 0}},
                            {at.radius}, {{float(colour[0]), float(colour[1]), float(colour[2]), 1}});
    rmPrimitiveSetModelFlag(rmNodeGetPrimitive(item, 0), sphere ? RM_SPHERES_512 : RM_CYLINDERS_32);
    const QImage image = draw(view);
    const double half_width = std::tan(at.field / 2 * 3.141592653589793 / 180), r = at.radius, c = at.distance;
    int checked = 0, apart = 0;
    for (int row = 0; row < size; ++row)
      for (int x = 0; x < size; ++x) {
        // The ray from the eye (looking down -z) through the pixel centre; the centre at (0, 0, -c).
        const double d[3] = {(2 * (x + 0.5) / size - 1) * half_width, (2 * (size - row - 0.5) / size - 1) * half_width, -1};
        // The sphere's centre, or the cylinder's nearest point on its axis, at (0, 0, -c).
        const double a = (sphere ? d[0] * d[0] : 0) + d[1] * d[1] + 1;
        const double disc = c * c - a * (c * c - r * r);
        if (disc < 0.05 * a * r * r) continue;  // outside, or on the outline
        const double t = (c - std::sqrt(disc)) / a;
        const double normal[3] = {sphere ? t * d[0] / r : 0, t * d[1] / r, (c - t) / r};
        double diffuse = 0.15, specular = 0;
        for (const Light& light : lights) {
          diffuse += light.ambient;
          const double nl = normal[0] * light.l[0] + normal[1] * light.l[1] + normal[2] * light.l[2];
          if (nl <= 0) continue;
          diffuse += nl * light.diffuse;
          const double nh = normal[0] * light.h[0] + normal[1] * light.h[1] + normal[2] * light.h[2];
          specular += std::pow(std::max(nh, 0.0), double(at.exponent)) * light.specular;
        }
        const QColor got = image.pixelColor(x, row);
        const int channels[3] = {got.red(), got.green(), got.blue()};
        ++checked;
        bool off = false;
        for (int k = 0; k < 3; ++k) off = off || std::abs(channels[k] - channel(colour[k] * diffuse + 0.7 * specular)) > 2;
        apart += off;
      }
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(apart, 0) << "of " << checked << " pixels";
  }
}

TEST_F(Scene_frame, fog_blends_a_farther_sphere_toward_the_fog_colour) {
  View view(true);
  view.add(RM_SPHERES, {{0, 0, -5}}, {1.0f}, {{1, 0, 0, 1}});
  const QImage image = draw(view);
  // Its front, 54 from the eye: fog factor (60 - 54) / 12.5 = 0.48 of the lit colour.
  const double f = 0.48;
  expect_pixel(image, size / 2, size / 2, channel(f * 0.97 + (1 - f) * 0.4375), channel(f * 0.07 + (1 - f) * 0.40625),
               channel(f * 0.07 + (1 - f) * 0.375), 4);
}

TEST_F(Scene_frame, every_tessellation_level_draws_the_sphere) {
  View view(false);
  RMnode* atom = view.add(RM_SPHERES, {{0, 0, 0}}, {3.0f}, {{0, 0, 1, 1}});
  for (int level : {RM_SPHERES_8, RM_SPHERES_32, RM_SPHERES_128, RM_SPHERES_512}) {
    rmPrimitiveSetModelFlag(rmNodeGetPrimitive(atom, 0), level);
    for (RMenum lists : {RM_TRUE, RM_FALSE}) {
      rmPipeSetDisplayListEnable(pipe, lists);
      const QColor c = draw(view).pixelColor(size / 2, size / 2);
      EXPECT_GT(c.blue(), 200) << level;
      EXPECT_LT(c.red(), 40) << level;
    }
  }
}

TEST_F(Scene_frame, wire_lines_take_their_width_and_stipple) {
  View view(false);
  // As the views draw wires: zero normals, colour times 3.5, so ambient 0.3 gives 1.05 of it.
  const RMcolor4D grey{0.75f * 3.5f, 0.78f * 3.5f, 0.8f * 3.5f, 1};
  RMnode* wire = view.add(RM_LINES, {{-8, 0, 0}, {8, 0, 0}}, {}, {grey}, true);
  auto lit_pixels = [&](const QImage& image, int x) {
    int n = 0;
    for (int y = 0; y < size; ++y)
      if (image.pixelColor(x, y).blue() > 200) ++n;
    return n;
  };
  auto lit_along = [&](const QImage& image) {
    int n = 0;
    for (int x = 0; x < size; ++x)
      if (image.pixelColor(x, size / 2).blue() > 200 || image.pixelColor(x, size / 2 - 1).blue() > 200) ++n;
    return n;
  };
  QImage image = draw(view);
  const QColor c = image.pixelColor(size / 2, size / 2).blue() > 200 ? image.pixelColor(size / 2, size / 2)
                                                                     : image.pixelColor(size / 2, size / 2 - 1);
  EXPECT_NEAR(c.red(), channel(0.75 * 1.05), 4);
  EXPECT_NEAR(c.blue(), channel(0.8 * 1.05), 4);
  EXPECT_EQ(lit_pixels(image, size / 2), 1);
  const int solid = lit_along(image);
  rmNodeSetLineWidth(wire, RM_LINEWIDTH_5);
  image = draw(view);
  EXPECT_EQ(lit_pixels(image, size / 2), 5);
  rmNodeSetLineWidth(wire, RM_LINEWIDTH_1);
  rmNodeSetLineStyle(wire, RM_LINES_DOTTED);
  const int dotted = lit_along(draw(view));
  EXPECT_GT(solid, 100);
  EXPECT_NEAR(dotted, solid / 4.0, solid / 16.0);  // one pixel in four
}

TEST_F(Scene_frame, picking_agrees_with_the_drawn_picture) {
  View view(false);
  RMnode* red = view.add(RM_SPHERES, {{-3, 0, 0}}, {2.5f}, {{1, 0, 0, 1}});
  RMnode* green = view.add(RM_SPHERES, {{2, 1, 2}}, {2.0f}, {{0, 1, 0, 1}});
  RMnode* bond = view.add(RM_CYLINDERS, {{-3, -4, 0}, {3, -4, 0}}, {0.5f}, {{0, 0, 1, 1}});
  const QImage image = draw(view);
  int compared = 0, disagreeing = 0;
  for (int y = 2; y < size; y += 4)
    for (int x = 2; x < size; x += 4) {
      const QColor c = image.pixelColor(x, y);
      RMnode* expected = c.red() > 100 && c.green() < 60   ? red
                         : c.green() > 100 && c.red() < 60 ? green
                         : c.blue() > 100 && c.red() < 60  ? bond
                                                           : nullptr;
      ++compared;
      if (picked(view, x, y) != expected) ++disagreeing;
    }
  // Only rim pixels may differ: the drawn sphere is a polyhedron inside the true one.
  EXPECT_LT(disagreeing, compared / 100) << disagreeing << " of " << compared;
  EXPECT_EQ(picked(view, size / 2 + 20, size / 2 - 11), green);  // in front where the two overlap
}

// Spheres drawn depth first, then coloured where they show, give the picture of one pass:
// intersecting spheres of different sizes and colours, a cylinder through two of them, a lit
// segment in front and behind, fog, and behind them three layers of fifty intersecting spheres,
// so that spheres cover the window several times over (the frame takes two passes only then, and
// with the eye outside them). No pixel of a sphere goes missing or
// appears; on the curves where two spheres meet, a pixel whose two depths lie within one step of
// the depth buffer may show either (at most 1 % of the drawn pixels). The pipe tells that the
// frame took two passes indeed.
TEST_F(Scene_frame, spheres_drawn_depth_first_look_as_drawn_in_one_pass) {
  auto compare = [](const QImage& one, const QImage& two) {
    const QColor background(channel(0.6640625), channel(0.630859375), channel(0.564453125));
    int drawn = 0, apart = 0, holes = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const QColor a = one.pixelColor(x, y), b = two.pixelColor(x, y);
        drawn += a != background;
        holes += (a == background) != (b == background);
        apart += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                           std::abs(a.blue() - b.blue())}) > 2;
      }
    EXPECT_GT(drawn, size * size / 2);
    EXPECT_LE(holes, 2);
    EXPECT_LE(apart, drawn / 100) << "of " << drawn << " pixels drawn";
  };
  auto both = [&](View& view) {
    rmPipeSetImpostorDepthPass(pipe, RM_FALSE);
    const QImage one = draw(view);
    EXPECT_EQ(rmPipeGetImpostorDepthPassUsed(pipe), RM_FALSE);
    rmPipeSetImpostorDepthPass(pipe, RM_TRUE);
    const QImage two = draw(view);
    EXPECT_EQ(rmPipeGetImpostorDepthPassUsed(pipe), RM_TRUE);
    compare(one, two);
    return two;
  };
  for (const bool fog : {false, true}) {
    SCOPED_TRACE(fog ? "fog" : "no fog");
    View view(fog);
    view.add(RM_SPHERES, {{-2, 0, 0}, {0, 0, 0.5f}, {2, 0.3f, -1}, {0.6f, 1.8f, 2}, {-0.5f, -1.5f, -3}},
             {2.0f, 1.5f, 2.2f, 1.0f, 2.5f},
             {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0.5f, 0.5f, 0.5f, 1}});
    view.add(RM_CYLINDERS, {{-4, -1, 0}, {4, 1, 1}}, {0.6f}, {{0, 1, 1, 1}});
    view.add(RM_LINES, {{-6, 3, 3}, {6, -3, -3}}, {}, {{1, 0, 1, 1}}, true);
    std::vector<RMvertex3D> block;
    for (int k = 0; k < 150; ++k)
      block.push_back({-9.0f + 2.0f * float(k % 10), -8.0f + 4.0f * float((k / 10) % 5), -5.0f - 3.0f * float(k / 50)});
    view.add(RM_SPHERES, block, {2.5f}, {{0.8f, 0.6f, 0.2f, 1}});
    const QImage two = both(view);
    // Turned a little, from the kept buffers: still the same.
    RMmatrix turn;
    const float x1 = 0, y1 = 0, x2 = 0.3f, y2 = 0.2f;
    rmauxArcBall(&x1, &y1, &x2, &y2, &turn);
    rmNodeSetRotateMatrix(view.camera, &turn);
    EXPECT_NE(both(view), two);
  }
}

// Coarse levels keep their facets when drawn from the GPU's copy: the picture of each level is
// the fixed-function mesh's (lit per vertex, fogged), and differs from the finest level's.
TEST_F(Scene_frame, coarse_spheres_drawn_as_instances_look_as_their_meshes) {
  View view(true);
  RMnode* atoms = view.add(RM_SPHERES, {{-3, 0, 0}, {0.5f, 1, 1}, {3, -1, -2}}, {2.0f, 1.5f, 2.5f},
                           {{1, 0, 0, 1}, {0.2f, 0.8f, 0.3f, 1}, {0.3f, 0.3f, 1, 1}});
  RMprimitive* spheres = rmNodeGetPrimitive(atoms, 0);
  rmPrimitiveSetModelFlag(spheres, RM_SPHERES_512);
  const QImage finest = draw(view);
  for (int level : {RM_SPHERES_8, RM_SPHERES_32, RM_SPHERES_128}) {
    SCOPED_TRACE(level);
    rmPrimitiveSetModelFlag(spheres, level);
    rmPipeSetImpostors(pipe, RM_FALSE);
    const QImage meshes = draw(view);
    rmPipeSetImpostors(pipe, RM_TRUE);
    const QImage instances = draw(view);
    const QColor background = meshes.pixelColor(0, 0);
    int drawn = 0, apart = 0, facets = 0, differing = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const QColor a = meshes.pixelColor(x, y), b = instances.pixelColor(x, y), c = finest.pixelColor(x, y);
        if (a == background && b == background) continue;
        ++drawn;
        apart += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                           std::abs(a.blue() - b.blue())}) > 3;
        differing += a != b;
        facets += std::max({std::abs(c.red() - b.red()), std::abs(c.green() - b.green()),
                            std::abs(c.blue() - b.blue())}) > 12;
      }
    EXPECT_GT(drawn, size * size / 20);
    EXPECT_LE(apart, drawn / 200) << "of " << drawn;
    // Lit in a shader, not by the fixed-function pipeline: never the same to the last bit.
    EXPECT_GT(differing, 0);
    EXPECT_GT(facets, drawn / 20) << "of " << drawn;
  }
  rmPipeSetImpostors(pipe, RM_TRUE);
}

// Coarse spheres seen up to twenty pixels wide are ray-cast from their batches: no facet would
// show, and a quad (or point) each costs less than their mesh. What the GL counts as generated per
// sphere tells which: a quad or a point for ray-casting, else the mesh's triangles (once more
// where their outlines are smoothed). A 3 x 3 grid seen from 50 in a window of 200 pixels (567
// pixels a unit at unit distance, 11.3 a unit at the grid).
TEST_F(Scene_frame, coarse_spheres_seen_a_few_pixels_wide_are_ray_cast) {
  using Begin_query = void (*)(GLenum, GLuint);
  using End_query = void (*)(GLenum);
  using Query_result = void (*)(GLuint, GLenum, GLuint*);
  using Queries = void (*)(GLsizei, GLuint*);
  auto gen = reinterpret_cast<Queries>(context.getProcAddress("glGenQueries"));
  auto del = reinterpret_cast<Queries>(context.getProcAddress("glDeleteQueries"));
  auto begin = reinterpret_cast<Begin_query>(context.getProcAddress("glBeginQuery"));
  auto end = reinterpret_cast<End_query>(context.getProcAddress("glEndQuery"));
  auto result = reinterpret_cast<Query_result>(context.getProcAddress("glGetQueryObjectuiv"));
  if (!gen || !del || !begin || !end || !result || context.format().version() < qMakePair(3, 0))
    GTEST_SKIP() << "the GL here counts no primitives";
  constexpr GLenum primitives_generated = 0x8C87;
  struct Case {
    const char* what;
    int level;
    float radius;  // in the model: 11 pixels a unit
    double low, high;  // primitives per sphere
    int drawn_level;   // of the batch
  };
  const Case cases[] = {
      {"128 facets at a third of a pixel: ray-cast", RM_SPHERES_128, 0.03f, 0.9, 4.1, RM_SPHERES_512},
      {"128 facets at two pixels: ray-cast", RM_SPHERES_128, 0.18f, 0.9, 4.1, RM_SPHERES_512},
      {"32 facets at three pixels: ray-cast", RM_SPHERES_32, 0.27f, 0.9, 4.1, RM_SPHERES_512},
      {"128 facets at five pixels: ray-cast", RM_SPHERES_128, 0.45f, 0.9, 4.1, RM_SPHERES_512},
      {"8 facets at twelve pixels: ray-cast", RM_SPHERES_8, 1.06f, 0.9, 4.1, RM_SPHERES_512},
      {"128 facets at sixteen pixels: ray-cast", RM_SPHERES_128, 1.4f, 0.9, 4.1, RM_SPHERES_512},
      {"8 facets at twenty-five pixels keep them", RM_SPHERES_8, 2.2f, 8, 16, RM_SPHERES_8},
      {"32 facets at thirty pixels keep them", RM_SPHERES_32, 2.7f, 32, 64, RM_SPHERES_32},
  };
  GLuint query = 0;
  gen(1, &query);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    View view(false);
    std::vector<RMvertex3D> centres;
    const float apart = std::max(1.0f, 2.5f * c.radius);
    for (int i = -1; i <= 1; ++i)
      for (int j = -1; j <= 1; ++j) centres.push_back({float(i) * apart, float(j) * apart, 0});
    RMnode* atoms = view.add(RM_SPHERES, centres, std::vector<float>(centres.size(), c.radius),
                             std::vector<RMcolor4D>(centres.size(), RMcolor4D{0.9f, 0.3f, 0.2f, 1}));
    rmPrimitiveSetModelFlag(rmNodeGetPrimitive(atoms, 0), c.level);
    draw(view);  // batches made and sent
    begin(primitives_generated, query);
    const QImage image = draw(view);
    end(primitives_generated);
    GLuint generated = 0;
    result(query, 0x8866 /* GL_QUERY_RESULT */, &generated);
    const double per_sphere = double(generated) / double(centres.size());
    EXPECT_GE(per_sphere, c.low);
    EXPECT_LE(per_sphere, c.high);
    ASSERT_EQ(pipe->impostors->batch_count(), 1u);
    EXPECT_EQ(pipe->impostors->batch(0).drawn_level, c.drawn_level);
    // Every sphere shows, however drawn (one less than a pixel wide beside its centre's pixel).
    const QColor background = image.pixelColor(0, 0);
    int shown = 0;
    for (const RMvertex3D& p : centres) {
      const int x = int(std::lround(size / 2 + p.x * 11.3)), y = int(std::lround(size / 2 - p.y * 11.3));
      bool seen = false;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) seen = seen || image.pixelColor(x + dx, y + dy) != background;
      shown += seen;
    }
    EXPECT_EQ(shown, int(centres.size()));
  }
  del(1, &query);
}

// Where the buffer holds four samples a pixel, the outlines of ray-cast spheres and cylinders
// are as smooth as the meshes' (which the samples smooth by themselves). Ethane in ball and stick,
// four times life size and turned, its bonds in halves of the two atoms' colours, drawn twice:
// white and unlit on black, where a pixel's grey is the share of its samples covered, and lit.
// The outline pixels are those that either way of drawing covers in part. Tolerance over them:
// the grey differs by 24 of 255 on average (a mesh covers 0, 64, 128, 191 or 255; a pixel cut
// sharply differs by 64 or more), by more than one sample's step (64) at no more than 5 % of
// them, and lit, the largest channel difference stays 16 on average.
TEST_F(Scene_frame, multisampled_outlines_of_spheres_and_cylinders_are_as_smooth_as_meshes) {
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::Depth);
  format.setSamples(4);
  QOpenGLFramebufferObject samples(size, size, format);
  if (samples.format().samples() < 2) GTEST_SKIP() << "no multisampled framebuffer here";
  auto draw_both = [&](bool coverage) {
    View view(false);
    const RMcolor4D black{0, 0, 0, 1}, white{1, 1, 1, 1}, carbon{0.4f, 0.4f, 0.4f, 1}, hydrogen{0.9f, 0.85f, 0.8f, 1};
    if (coverage) {
      rmNodeSetSceneBackgroundColor(view.root, &black);
      rmNodeSetShader(view.root, RM_SHADER_NOLIGHT);
    }
    const RMcolor4D c = coverage ? white : carbon, h = coverage ? white : hydrogen;
    // Staggered ethane: C-C 1.54, C-H 1.09 angstroms, times four.
    std::vector<RMvertex3D> atoms{{-3.08f, 0, 0}, {3.08f, 0, 0}};
    for (int k = 0; k < 6; ++k) {
      const double angle = std::acos(-1.0) / 3 * k;
      atoms.push_back({k % 2 ? 4.64f : -4.64f, float(4.08 * std::cos(angle)), float(4.08 * std::sin(angle))});
    }
    std::vector<RMvertex3D> halves;
    std::vector<RMcolor4D> colours;
    auto bond = [&](int a, int b) {
      const RMvertex3D& p = atoms[std::size_t(a)];
      const RMvertex3D& q = atoms[std::size_t(b)];
      const RMvertex3D middle{(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2};
      halves.insert(halves.end(), {p, middle, middle, q});
      colours.push_back(a < 2 ? c : h);
      colours.push_back(b < 2 ? c : h);
    };
    bond(0, 1);
    for (int k = 0; k < 6; ++k) bond(k % 2, k + 2);
    view.add(RM_SPHERES, atoms, {1.6f, 1.6f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, {c, c, h, h, h, h, h, h});
    view.add(RM_CYLINDERS, halves, std::vector<float>(halves.size() / 2, 0.6f), colours);
    RMmatrix turn;
    const float x1 = 0, y1 = 0, x2 = 0.25f, y2 = 0.35f;
    rmauxArcBall(&x1, &y1, &x2, &y2, &turn);
    rmNodeSetRotateMatrix(view.camera, &turn);
    // Reading a multisampled buffer binds another.
    auto frame = [&](RMenum impostors) {
      EXPECT_TRUE(samples.bind());
      rmPipeSetImpostors(pipe, impostors);
      EXPECT_EQ(rmFrame(pipe, view.root), RM_CHILL);
      return samples.toImage();
    };
    const QImage meshes = frame(RM_FALSE);
    return std::make_pair(meshes, frame(RM_TRUE));
  };
  const auto covered = draw_both(true), lit = draw_both(false);
  int outline = 0, mesh_partial = 0, impostor_partial = 0, steps_apart = 0;
  double grey_apart = 0, lit_apart = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int m = covered.first.pixelColor(x, y).red(), i = covered.second.pixelColor(x, y).red();
      const bool partial_m = m > 0 && m < 255, partial_i = i > 0 && i < 255;
      if (!partial_m && !partial_i) continue;
      ++outline;
      mesh_partial += partial_m, impostor_partial += partial_i;
      grey_apart += std::abs(m - i);
      steps_apart += std::abs(m - i) > 64;
      const QColor a = lit.first.pixelColor(x, y), b = lit.second.pixelColor(x, y);
      lit_apart += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    }
  ASSERT_GT(mesh_partial, 200);  // the samples smoothed the meshes' outlines
  EXPECT_GT(impostor_partial, mesh_partial * 7 / 10) << "of " << mesh_partial;
  EXPECT_LT(grey_apart / outline, 24.0) << "over " << outline << " outline pixels";
  EXPECT_LE(steps_apart, outline / 20) << "of " << outline;
  EXPECT_LT(lit_apart / outline, 16.0);
  fbo->bind();
}

// White on black, drawn in four samples a pixel and in one: the pixels either covers in part
// (a grey between black and white), how many of them each covers in part, and the mean grey
// difference between the two over them.
struct Coverage {
  int outline = 0, four_partial = 0, one_partial = 0;
  double grey_apart = 0;
};

Coverage coverage(const QImage& four, const QImage& one) {
  Coverage c;
  for (int y = 0; y < four.height(); ++y)
    for (int x = 0; x < four.width(); ++x) {
      const int m = four.pixelColor(x, y).red(), i = one.pixelColor(x, y).red();
      const bool partial_m = m > 0 && m < 255, partial_i = i > 0 && i < 255;
      if (!partial_m && !partial_i) continue;
      ++c.outline;
      c.four_partial += partial_m, c.one_partial += partial_i;
      c.grey_apart += std::abs(m - i);
    }
  c.grey_apart /= std::max(c.outline, 1);
  return c;
}

// Staggered ethane in ball and stick (C-C 1.54, C-H 1.09 angstroms, times four), its bonds in
// halves of the two atoms' colours, turned a little.
void add_ethane(View& view, const RMcolor4D& c, const RMcolor4D& h) {
  std::vector<RMvertex3D> atoms{{-3.08f, 0, 0}, {3.08f, 0, 0}};
  for (int k = 0; k < 6; ++k) {
    const double angle = std::acos(-1.0) / 3 * k;
    atoms.push_back({k % 2 ? 4.64f : -4.64f, float(4.08 * std::cos(angle)), float(4.08 * std::sin(angle))});
  }
  std::vector<RMvertex3D> halves;
  std::vector<RMcolor4D> colours;
  auto bond = [&](int a, int b) {
    const RMvertex3D& p = atoms[std::size_t(a)];
    const RMvertex3D& q = atoms[std::size_t(b)];
    const RMvertex3D middle{(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2};
    halves.insert(halves.end(), {p, middle, middle, q});
    colours.push_back(a < 2 ? c : h);
    colours.push_back(b < 2 ? c : h);
  };
  bond(0, 1);
  for (int k = 0; k < 6; ++k) bond(k % 2, k + 2);
  view.add(RM_SPHERES, atoms, {1.6f, 1.6f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, {c, c, h, h, h, h, h, h});
  view.add(RM_CYLINDERS, halves, std::vector<float>(halves.size() / 2, 0.6f), colours);
  RMmatrix turn;
  const float x1 = 0, y1 = 0, x2 = 0.25f, y2 = 0.35f;
  rmauxArcBall(&x1, &y1, &x2, &y2, &turn);
  rmNodeSetRotateMatrix(view.camera, &turn);
}

// In a buffer of one sample a pixel, the pixels just beside the outlines of ray-cast spheres and
// cylinders take the share of them they cover, as four samples give the meshes. Ethane white and
// unlit on black, where a pixel's grey is its share covered: the impostors in one sample against
// the meshes in four, over the pixels that either covers in part: more than half as many partly
// covered, and within one of the meshes' steps (64) on average. (A pixel whose centre the outline
// covers is drawn whole, so that nothing drawn behind it later shows the background through it:
// those differ by up to half a pixel's share. An outline cut sharply has no partly covered pixel.)
TEST_F(Scene_frame, single_sampled_outlines_of_spheres_and_cylinders_take_their_share_of_pixels) {
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::Depth);
  format.setSamples(4);
  QOpenGLFramebufferObject samples(size, size, format);
  if (samples.format().samples() < 2) GTEST_SKIP() << "no multisampled framebuffer here";
  View view(false);
  const RMcolor4D black{0, 0, 0, 1}, white{1, 1, 1, 1};
  rmNodeSetSceneBackgroundColor(view.root, &black);
  rmNodeSetShader(view.root, RM_SHADER_NOLIGHT);
  add_ethane(view, white, white);
  ASSERT_TRUE(samples.bind());
  rmPipeSetImpostors(pipe, RM_FALSE);
  EXPECT_EQ(rmFrame(pipe, view.root), RM_CHILL);
  const QImage meshes = samples.toImage();
  ASSERT_TRUE(fbo->bind());
  rmPipeSetImpostors(pipe, RM_TRUE);
  const QImage impostors = draw(view);
  const Coverage c = coverage(meshes, impostors);
  ASSERT_GT(c.four_partial, 200);
  EXPECT_GT(c.one_partial, c.four_partial / 2) << "of " << c.four_partial;
  EXPECT_LT(c.grey_apart, 64.0) << "over " << c.outline << " outline pixels";
}

// In a buffer of one sample a pixel, what is drawn as lines or meshes has smooth edges too: the
// pixels along its outline take a share of it, as four samples a pixel give. White and unlit on
// black (a pixel's grey is its share covered), drawn in one sample against four: more than half as
// many partly covered pixels, and the greys within about one sample's step (64) on average over
// the pixels either covers in part. Cut sharply, an outline has no partly covered pixel.
TEST_F(Scene_frame, single_sampled_lines_and_meshes_have_smooth_edges) {
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::Depth);
  format.setSamples(4);
  QOpenGLFramebufferObject samples(size, size, format);
  if (samples.format().samples() < 2) GTEST_SKIP() << "no multisampled framebuffer here";
  const RMcolor4D black{0, 0, 0, 1}, white{1, 1, 1, 1};
  struct Case {
    const char* what;
    RMenum kind;
    int model_flag;  // 0: the primitive's own
    bool impostors;
  };
  const std::vector<Case> cases{
      {"wire lines", RM_LINES, 0, true},
      {"wire lines without buffers", RM_LINES, 0, false},
      {"coarse spheres as instances", RM_SPHERES, RM_SPHERES_32, true},
      {"spheres as meshes", RM_SPHERES, RM_SPHERES_512, false},
      {"cylinders of few facets", RM_CYLINDERS, RM_CYLINDERS_8, true},
  };
  // A fan of segments (or rods) at several slants, or two spheres.
  std::vector<RMvertex3D> ends;
  for (int k = 0; k < 5; ++k) {
    const double angle = 0.1 + 0.3 * k;
    ends.push_back({0, 0, 0});
    ends.push_back({float(7 * std::cos(angle)), float(7 * std::sin(angle)), 0});
  }
  std::vector<std::unique_ptr<View>> views;
  for (const Case& c : cases) {
    views.push_back(std::make_unique<View>(false));
    View& view = *views.back();
    rmNodeSetSceneBackgroundColor(view.root, &black);
    rmNodeSetShader(view.root, RM_SHADER_NOLIGHT);
    RMnode* n = c.kind == RM_SPHERES ? view.add(RM_SPHERES, {{-3, 2, 0}, {2, -4, 1}}, {2.5f, 1.5f}, {white, white})
                : c.kind == RM_CYLINDERS ? view.add(RM_CYLINDERS, ends, {0.5f}, {white})
                                         : view.add(RM_LINES, ends, {}, {white});
    if (c.model_flag) rmPrimitiveSetModelFlag(rmNodeGetPrimitive(n, 0), c.model_flag);
    RMmatrix turn;
    const float x1 = 0, y1 = 0, x2 = 0.2f, y2 = 0.3f;
    rmauxArcBall(&x1, &y1, &x2, &y2, &turn);
    rmNodeSetRotateMatrix(view.camera, &turn);
  }
  // The four-sample pictures first: once a context has drawn smoothed lines, Mesa's software
  // rasteriser cuts the lines of its multisampled buffers sharply.
  std::vector<QImage> four;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    ASSERT_TRUE(samples.bind());  // reading it back binds another
    rmPipeSetImpostors(pipe, cases[k].impostors ? RM_TRUE : RM_FALSE);
    EXPECT_EQ(rmFrame(pipe, views[k]->root), RM_CHILL);
    four.push_back(samples.toImage());
  }
  ASSERT_TRUE(fbo->bind());
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    rmPipeSetImpostors(pipe, cases[k].impostors ? RM_TRUE : RM_FALSE);
    const QImage one = draw(*views[k]);
    const Coverage cover = coverage(four[k], one);
    ASSERT_GT(cover.four_partial, 150);
    EXPECT_GT(cover.one_partial, cover.four_partial / 2) << "of " << cover.four_partial;
    EXPECT_LT(cover.grey_apart, 64.0) << "over " << cover.outline << " outline pixels";
  }
  rmPipeSetImpostors(pipe, RM_TRUE);
}

// A bond drawn as two cylinders, one per atom's colour, looks the same ray-cast as from meshes:
// where the halves run on in one line, unequal, and where they bend at the join. Red and blue,
// unlit on black: a pixel's colour is red, blue or none, and the two pictures agree on it at all
// but a few pixels (those beside the outline or on the border between the colours).
TEST_F(Scene_frame, a_bond_in_two_colours_is_split_where_its_halves_meet) {
  const RMcolor4D black{0, 0, 0, 1}, red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  struct Case {
    const char* what;
    RMvertex3D end;  // of the second half; the first runs from (-6, 0, 0) to (-2.4, 0, 0)
  };
  for (const Case c : {Case{"in one line", {6, 0, 0}}, Case{"bent", {5, 5, 0}}}) {
    SCOPED_TRACE(c.what);
    View view(false);
    rmNodeSetSceneBackgroundColor(view.root, &black);
    rmNodeSetShader(view.root, RM_SHADER_NOLIGHT);
    const RMvertex3D a{-6, 0, 0}, m{-2.4f, 0, 0};
    RMnode* bond = view.add(RM_CYLINDERS, {a, m, m, c.end}, {0.8f}, {red, blue});
    rmPrimitiveSetModelFlag(rmNodeGetPrimitive(bond, 0), RM_CYLINDERS_32);
    rmPipeSetImpostors(pipe, RM_FALSE);
    const QImage meshes = draw(view);
    rmPipeSetImpostors(pipe, RM_TRUE);
    const QImage impostors = draw(view);
    auto kind = [](const QColor& p) { return p.red() > 128 ? 1 : p.blue() > 128 ? 2 : 0; };
    int reds = 0, blues = 0, apart = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const int k = kind(meshes.pixelColor(x, y));
        reds += k == 1, blues += k == 2;
        apart += k != kind(impostors.pixelColor(x, y));
      }
    EXPECT_GT(reds, 300);
    EXPECT_GT(blues, 2 * reds);
    EXPECT_LT(apart, (reds + blues) / 50) << "of " << reds + blues;
  }
}

// A small molecule in stick style, lit and turned a little: a sphere at every atom of the sticks'
// radius, each bond two halves of its atoms' colours; atom colours as given (one node per atom,
// as the views make them).
std::vector<RMnode*> add_sticks(View& view, const std::vector<RMcolor4D>& atom_colours) {
  const std::vector<RMvertex3D> atoms{{-5, 0, 0}, {0, 1.5f, 0.5f}, {4, -1, 1}, {1, 4, -1}};
  const std::vector<RMcolor4D> colours{{1, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
  std::vector<RMnode*> nodes;
  for (std::size_t k = 0; k < atoms.size(); ++k) nodes.push_back(view.add(RM_SPHERES, {atoms[k]}, {0.8f}, {atom_colours[k]}));
  for (const auto& bond : {std::make_pair(0, 1), std::make_pair(1, 2), std::make_pair(1, 3)}) {
    const RMvertex3D &p = atoms[std::size_t(bond.first)], &q = atoms[std::size_t(bond.second)];
    const RMvertex3D middle{(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2};
    RMnode* n = view.add(RM_CYLINDERS, {p, middle, middle, q}, {0.8f, 0.8f},
                         {colours[std::size_t(bond.first)], colours[std::size_t(bond.second)]});
    rmPrimitiveSetModelFlag(rmNodeGetPrimitive(n, 0), RM_CYLINDERS_32);
  }
  RMmatrix turn;
  const float x1 = 0, y1 = 0, x2 = 0.3f, y2 = 0.25f;
  rmauxArcBall(&x1, &y1, &x2, &y2, &turn);
  rmNodeSetRotateMatrix(view.camera, &turn);
  return nodes;
}

// Pixels drawn (unlike the corner's background) and pixels apart by more than a tolerance.
std::pair<int, int> drawn_and_apart(const QImage& a, const QImage& b, int tolerance) {
  int drawn = 0, apart = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      drawn += p != a.pixelColor(0, 0);
      apart += std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())}) >
               tolerance;
    }
  return {drawn, apart};
}

// Where a sphere of a stick's radius and colour sits at its end, the end is drawn rounded in its
// stead: the picture is the one the spheres give, in one sample a pixel and in four. The same
// molecule with each atom's green a step off its bonds' (which keeps its sphere) is the reference;
// then an atom recoloured after the first frame shows its sphere in its new colour, as a scene
// drawn afresh does, and again when put back.
TEST_F(Scene_frame, stick_joints_drawn_as_rounded_ends_look_as_their_spheres) {
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::Depth);
  format.setSamples(4);
  QOpenGLFramebufferObject four(size, size, format);
  const std::vector<RMcolor4D> own{{1, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
  std::vector<RMcolor4D> off = own;
  for (RMcolor4D& c : off) c.g += c.g > 0.5f ? -1.0f / 255 : 1.0f / 255;
  for (QOpenGLFramebufferObject* target : {fbo.get(), &four}) {
    if (target == &four && four.format().samples() < 2) continue;  // no multisampled framebuffer here
    auto picture = [&](View& view) {
      EXPECT_TRUE(target->bind());  // reading it back binds another
      EXPECT_EQ(rmFrame(pipe, view.root), RM_CHILL);
      return target->toImage();
    };
    for (const bool fog : {false, true}) {
      SCOPED_TRACE(std::string(fog ? "fog" : "no fog") + (target == &four ? ", four samples" : ", one sample"));
      View spheres(fog), rounded(fog);
      add_sticks(spheres, off);
      const std::vector<RMnode*> atoms = add_sticks(rounded, own);
      const QImage reference = picture(spheres), image = picture(rounded);
      auto [drawn, apart] = drawn_and_apart(reference, image, 3);
      EXPECT_GT(drawn, 1500);
      EXPECT_LE(apart, drawn / 100) << "of " << drawn;

      const RMcolor4D green{0, 1, 0, 1};
      rmPrimitiveSetColor4D(rmNodeGetPrimitive(atoms[0], 0), 1, &green, RM_COPY_DATA, nullptr);
      const QImage recoloured = picture(rounded);
      View afresh(fog);
      add_sticks(afresh, {green, own[1], own[2], own[3]});
      std::tie(drawn, apart) = drawn_and_apart(picture(afresh), recoloured, 3);
      EXPECT_LE(apart, drawn / 100) << "of " << drawn;
      EXPECT_GT(drawn_and_apart(image, recoloured, 3).second, 50);  // the green shows

      rmPrimitiveSetColor4D(rmNodeGetPrimitive(atoms[0], 0), 1, &own[0], RM_COPY_DATA, nullptr);
      std::tie(drawn, apart) = drawn_and_apart(image, picture(rounded), 3);
      EXPECT_LE(apart, drawn / 100) << "of " << drawn;
    }
  }
  ASSERT_TRUE(fbo->bind());
}

// A bond of no length (its two atoms in one place) draws nothing; its atoms' spheres still show.
TEST_F(Scene_frame, atoms_in_one_place_keep_their_spheres_in_stick_style) {
  View view(false);
  const RMcolor4D black{0, 0, 0, 1}, red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  rmNodeSetSceneBackgroundColor(view.root, &black);
  rmNodeSetShader(view.root, RM_SHADER_NOLIGHT);
  const RMvertex3D at{0, 0, 0};
  view.add(RM_SPHERES, {at}, {2.0f}, {red});
  view.add(RM_SPHERES, {at}, {2.0f}, {blue});
  RMnode* bond = view.add(RM_CYLINDERS, {at, at, at, at}, {2.0f, 2.0f}, {red, blue});
  rmPrimitiveSetModelFlag(rmNodeGetPrimitive(bond, 0), RM_CYLINDERS_32);
  const QColor centre = draw(view).pixelColor(size / 2, size / 2);
  EXPECT_GT(centre.red() + centre.blue(), 250) << centre.red() << "," << centre.green() << "," << centre.blue();
}

// A pixel's share of an outline blends over what was drawn behind it before, and never shows the
// background through what is drawn behind it after: a small white sphere in front of a large one,
// unlit on black, either drawn first, in one pass and (behind a wall of spheres that makes the
// frame take two) in two; inside the large one's outline every pixel stays white.
TEST_F(Scene_frame, outlines_over_farther_spheres_show_no_background_whichever_is_drawn_first) {
  const RMcolor4D black{0, 0, 0, 1}, white{1, 1, 1, 1};
  const RMvertex3D back{0, 0, 0}, front{1.0f, 0.5f, 6};
  const float back_radius = 4, front_radius = 1.5f;
  struct Case {
    bool front_first, two_passes;
  };
  for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.front_first ? "front first" : "back first") + (c.two_passes ? ", two passes" : ", one pass"));
    View view(false);
    rmNodeSetSceneBackgroundColor(view.root, &black);
    rmNodeSetShader(view.root, RM_SHADER_NOLIGHT);
    if (c.front_first)
      view.add(RM_SPHERES, {front, back}, {front_radius, back_radius}, {white, white});
    else
      view.add(RM_SPHERES, {back, front}, {back_radius, front_radius}, {white, white});
    if (c.two_passes) {
      std::vector<RMvertex3D> wall;
      for (int k = 0; k < 150; ++k)
        wall.push_back({-9.0f + 2.0f * float(k % 10), -8.0f + 4.0f * float((k / 10) % 5), -10.0f - 3.0f * float(k / 50)});
      view.add(RM_SPHERES, wall, {2.5f}, {{0.3f, 0.3f, 0.3f, 1}});
    }
    rmPipeSetImpostorDepthPass(pipe, c.two_passes ? RM_TRUE : RM_FALSE);
    const QImage image = draw(view);
    EXPECT_EQ(rmPipeGetImpostorDepthPassUsed(pipe), c.two_passes ? RM_TRUE : RM_FALSE);
    // The large sphere's outline seen from the eye (distance 50, 20 degree field).
    const double pixels = size / (2 * 50 * std::tan(10 * std::acos(-1.0) / 180));
    const double outline = back_radius * 50 / std::sqrt(50.0 * 50 - back_radius * back_radius) * pixels;
    int inside = 0, darker = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        if (std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) > outline - 2) continue;
        ++inside;
        darker += image.pixelColor(x, y).red() < 250;
      }
    EXPECT_GT(inside, 3000);
    EXPECT_EQ(darker, 0) << "of " << inside;
  }
}

TEST_F(Scene_frame, items_reaching_into_the_window_from_outside_are_drawn) {
  // The window's half width at the origin is 50 tan 10 degrees = 8.82: each sphere's centre lies
  // outside, its rim inside.
  View view(false);
  const float out = 9.5f;
  view.add(RM_SPHERES, {{-out, 0, 0}, {out, 0, 0}, {0, out, 0}, {0, -out, 0}}, {2.0f}, {{0, 0, 1, 1}});
  view.add(RM_CYLINDERS, {{-40, 3, 0}, {40, 3, 0}}, {0.5f}, {{0, 1, 0, 1}});  // both ends far outside
  view.add(RM_SPHERES, {{-40, 0, 0}}, {1.0f}, {{1, 0, 0, 1}});                // wholly outside
  const QImage image = draw(view);
  for (const QPoint& edge :
       {QPoint(2, size / 2), QPoint(size - 3, size / 2), QPoint(size / 2, 2), QPoint(size / 2, size - 3)})
    EXPECT_GT(image.pixelColor(edge).blue(), 150) << edge.x() << "," << edge.y();
  const int row = int(std::floor(100.0 - 3 * 100.0 / (50.0 * std::tan(10.0 * std::acos(-1.0) / 180.0))));
  EXPECT_GT(image.pixelColor(size / 2, row).green(), 150);
}

// Spheres packed so that they overlap, as a space-filling model's atoms do, white and unlit on
// black, drawn in two passes: no pixel inside the block shows the background. Far from the eye,
// with the near plane at 0.1, a depth step of the buffer is wider than a hundredth of a radius:
// when the colour pass drew each sphere on a plane that much before its nearest point, pixels
// went missing.
TEST_F(Scene_frame, packed_spheres_drawn_in_two_passes_leave_no_background_inside) {
  View view(false);
  const RMcolor4D black{0, 0, 0, 1}, white{1, 1, 1, 1};
  rmNodeSetSceneBackgroundColor(view.root, &black);
  rmNodeSetShader(view.root, RM_SHADER_NOLIGHT);
  std::vector<RMvertex3D> block;
  const float step = 23, radius = 20;
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i)
        block.push_back({step * (float(i) - 3.5f) + 5.0f * float(k % 2), step * (float(j) - 3.5f) + 4.0f * float(k % 3),
                         -950.0f - step * float(k)});
  view.add(RM_SPHERES, block, {radius}, {white});
  // Turned a little each time: the faults fell on a few pixels of some turns only.
  int inside = 0, missing = 0;
  for (int turn = 0; turn < 6; ++turn) {
    RMmatrix m;
    const float x1 = 0, y1 = 0, x2 = 0.002f * float(turn), y2 = 0.0015f * float(turn);
    rmauxArcBall(&x1, &y1, &x2, &y2, &m);
    rmNodeSetRotateMatrix(view.camera, &m);
    const QImage image = draw(view);
    EXPECT_EQ(rmPipeGetImpostorDepthPassUsed(pipe), RM_TRUE);
    // Well inside the front layer's outline (its half width is 4 steps and a radius at distance
    // 1000, 63 pixels).
    for (int y = size / 2 - 45; y < size / 2 + 45; ++y)
      for (int x = size / 2 - 45; x < size / 2 + 45; ++x) {
        ++inside;
        missing += image.pixelColor(x, y).red() < 128;
      }
  }
  EXPECT_EQ(missing, 0) << "of " << inside;
}

// Spheres that show only through the small gaps of a wall of spheres in front of them are drawn
// in two passes as in one, while those wholly behind the wall are hidden: the colour pass may leave
// out a sphere only where nothing of it shows. Red spheres behind the gaps between white ones,
// unlit on black, the wall turned a little each time; the red pixels and the background pixels of
// both pictures must agree.
TEST_F(Scene_frame, spheres_seen_only_through_gaps_are_drawn_in_two_passes_too) {
  View view(false);
  const RMcolor4D black{0, 0, 0, 1}, white{1, 1, 1, 1}, red{1, 0, 0, 1};
  rmNodeSetSceneBackgroundColor(view.root, &black);
  rmNodeSetShader(view.root, RM_SHADER_NOLIGHT);
  std::vector<RMvertex3D> wall, behind, hidden;
  const float step = 1.9f;
  for (int j = 0; j < 11; ++j)
    for (int i = 0; i < 11; ++i) {
      const float x = step * (float(i) - 5), y = step * (float(j) - 5);
      wall.push_back({x, y, 0});
      // Behind each wall sphere, one whose rim alone shows through the gap between four of them
      // (its radius about 0.34 here), and one that can not show.
      behind.push_back({x + 0.45f + 0.05f * float(i % 3), y + 0.45f - 0.04f * float(j % 4), -2.5f - 0.3f * float((i + j) % 3)});
      hidden.push_back({x, y, -1.5f});
    }
  view.add(RM_SPHERES, wall, {1.0f}, {white});
  view.add(RM_SPHERES, hidden, {0.3f}, {red});
  view.add(RM_SPHERES, behind, {0.75f}, {red});
  int red_pixels = 0;
  for (int turn = 0; turn < 4; ++turn) {
    SCOPED_TRACE(turn);
    RMmatrix m;
    const float x1 = 0, y1 = 0, x2 = 0.01f * float(turn), y2 = 0.007f * float(turn);
    rmauxArcBall(&x1, &y1, &x2, &y2, &m);
    rmNodeSetRotateMatrix(view.camera, &m);
    rmPipeSetImpostorDepthPass(pipe, RM_FALSE);
    const QImage one = draw(view);
    rmPipeSetImpostorDepthPass(pipe, RM_TRUE);
    const QImage two = draw(view);
    ASSERT_EQ(rmPipeGetImpostorDepthPassUsed(pipe), RM_TRUE);
    // Outline pixels blend a little differently in the two; a sphere left out turns wholly red
    // pixels white or black.
    auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 40; };
    auto reddish = [](const QColor& c) { return c.red() > 40 && c.green() < c.red() - 30; };
    int reds = 0, lost = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const QColor a = one.pixelColor(x, y), b = two.pixelColor(x, y);
        reds += red(a);
        lost += (red(a) && !reddish(b)) || (red(b) && !reddish(a));
      }
    red_pixels += reds;
    EXPECT_EQ(lost, 0) << "of " << reds << " red pixels";
  }
  EXPECT_GT(red_pixels, 400);  // the spheres behind do show
}

// Spheres left out of a frame because others hid them are looked at again when they move: a red
// sphere behind a white wall, then brought before it, shows red in the next frame of two passes.
TEST_F(Scene_frame, a_hidden_sphere_moved_before_the_others_shows_in_the_next_frame) {
  View view(false);
  const RMcolor4D black{0, 0, 0, 1}, white{1, 1, 1, 1}, red{1, 0, 0, 1};
  rmNodeSetSceneBackgroundColor(view.root, &black);
  rmNodeSetShader(view.root, RM_SHADER_NOLIGHT);
  std::vector<RMvertex3D> wall;
  // Enough of them for the frame to take two passes.
  for (int j = 0; j < 13; ++j)
    for (int i = 0; i < 13; ++i) wall.push_back({1.5f * float(i - 6), 1.5f * float(j - 6), 0});
  view.add(RM_SPHERES, wall, {1.0f}, {white});
  RMnode* moving = view.add(RM_SPHERES, {{0, 0, -8}}, {0.7f}, {red});
  auto reds = [](const QImage& picture) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) n += picture.pixelColor(x, y).red() > 200 && picture.pixelColor(x, y).green() < 40;
    return n;
  };
  rmPipeSetImpostorDepthPass(pipe, RM_TRUE);
  EXPECT_EQ(reds(draw(view)), 0);
  ASSERT_EQ(rmPipeGetImpostorDepthPassUsed(pipe), RM_TRUE);
  const RMvertex3D before{0, 0, 3};
  rmPrimitiveSetVertex3D(rmNodeGetPrimitive(moving, 0), 1, &before, RM_COPY_DATA, nullptr);
  const QImage moved = draw(view);
  ASSERT_EQ(rmPipeGetImpostorDepthPassUsed(pipe), RM_TRUE);
  EXPECT_GT(reds(moved), 100);
}

// Makes the pipe's next frame build its batches anew, the scene drawing as before: a state
// changed and set back (a state set to what it holds changes nothing).
void make_batches_anew(View& view) {
  const std::uint64_t structure = rm_structure_stamp();
  rmNodeSetShader(view.root, RM_SHADER_FLAT);
  rmNodeSetShader(view.root, RM_SHADER_SMOOTH);
  EXPECT_NE(rm_structure_stamp(), structure);
}

// Data changed between frames is sent into the batches' buffers, records that follow one another
// in one piece: atoms and sticks hung in turn (their records alternate between two batches), some
// moved or recoloured, alone or in a row, the first and the last among them. The frame draws what
// a frame whose batches are made anew from the same data draws, whether the change was sent by
// that frame or ahead of it (as a view sends a large change).
TEST_F(Scene_frame, data_changed_between_frames_draws_as_batches_made_anew_from_it) {
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "sent ahead" : "sent by the frame");
    View view(false);
    std::vector<RMnode*> atoms, sticks;
    for (int k = 0; k < 10; ++k) {
      const float x = -9.0f + 2.0f * float(k);
      atoms.push_back(view.add(RM_SPHERES, {{x, 3, 0}}, {0.8f}, {{1, 0.2f * float(k % 5), 0, 1}}));
      if (k % 2 == 0) sticks.push_back(view.add(RM_CYLINDERS, {{x, -1, 0}, {x + 1.5f, -4, 0}}, {0.4f}, {{0, 0, 1, 1}}));
    }
    for (int k = 0; k < 10; ++k)  // a row of spheres with no stick between
      atoms.push_back(view.add(RM_SPHERES, {{-9.0f + 2.0f * float(k), 7, -1}}, {0.9f}, {{0, 1, 0, 1}}));
    draw(view);
    auto move = [](RMnode* n, std::vector<RMvertex3D> v) {
      rmPrimitiveSetVertex3D(rmNodeGetPrimitive(n, 0), int(v.size()), v.data(), RM_COPY_DATA, nullptr);
    };
    const RMcolor4D yellow{1, 1, 0, 1};
    move(atoms[0], {{-9, 4, 1}});  // the first record
    for (int k : {2, 3, 4}) move(atoms[k], {{-9.0f + 2.0f * float(k), 1.5f, 2}});  // with sticks between
    move(sticks[1], {{-5, -2, 0}, {-2, -6, 1}});
    move(sticks[2], {{-1, -2, 0}, {2, -6, 1}});
    for (int k = 12; k < 17; ++k) move(atoms[std::size_t(k)], {{-9.0f + 2.0f * float(k - 10), 6, 0}});  // in a row
    rmPrimitiveSetColor4D(rmNodeGetPrimitive(atoms[14], 0), 1, &yellow, RM_COPY_DATA, nullptr);
    rmPrimitiveSetColor4D(rmNodeGetPrimitive(atoms.back(), 0), 1, &yellow, RM_COPY_DATA, nullptr);  // the last
    const std::uint64_t structure = rm_structure_stamp();
    if (ahead) {
      EXPECT_GE(rmFrameRefresh(pipe, view.root), 12);  // each atom and stick changed
      EXPECT_EQ(rmFrameRefresh(pipe, view.root), 0) << "nothing changed since";
    }
    const QImage sent = draw(view);
    ASSERT_EQ(rm_structure_stamp(), structure);  // the batches were kept
    make_batches_anew(view);
    EXPECT_EQ(rmFrameRefresh(pipe, view.root), 0) << "the batches are to be made anew";
    const QImage made = draw(view);
    int differing = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) differing += sent.pixelColor(x, y) != made.pixelColor(x, y);
    EXPECT_EQ(differing, 0);
    // The changes show: yellow where the row's middle sphere went.
    int yellows = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        yellows += sent.pixelColor(x, y).red() > 150 && sent.pixelColor(x, y).green() > 150 && sent.pixelColor(x, y).blue() < 60;
    EXPECT_GT(yellows, 20);
  }
}

// A wall of spheres behind the others, so that a frame takes two passes (spheres cover the window
// more than once over).
void add_wall(View& view, const RMcolor4D& colour) {
  std::vector<RMvertex3D> wall;
  for (int k = 0; k < 150; ++k)
    wall.push_back({-9.0f + 2.0f * float(k % 10), -8.0f + 4.0f * float((k / 10) % 5), -10.0f - 3.0f * float(k / 50)});
  view.add(RM_SPHERES, wall, {2.5f}, {colour});
}

// The spheres the pipe's last frame of two passes drew, by batch (sorted; none where it drew them all).
std::vector<std::vector<std::uint32_t>> spheres_listed(const RMpipe* pipe) {
  std::vector<std::vector<std::uint32_t>> lists;
  for (std::size_t i = 0; pipe->impostors && i < pipe->impostors->batch_count(); ++i) {
    const std::vector<std::uint32_t>* list = pipe->impostors->spheres_listed(i);
    lists.emplace_back(list ? *list : std::vector<std::uint32_t>());
    std::sort(lists.back().begin(), lists.back().end());
  }
  return lists;
}

// The spheres that rounded stick ends replace are left out of the list of spheres a frame's two
// passes draw, however the batches came to be made: the scene's first frame, a frame of the same
// scene whose batches are made anew with no data changed (a style changed and set back, a level of detail
// back where it was) and the frames after it list what a frame of the data as it stands lists.
// The sticks' spheres (one node each, the first four of the batch) stand before a wall of spheres.
TEST_F(Scene_frame, spheres_that_rounded_ends_replace_stay_out_of_the_two_passes_when_the_batches_are_made_anew) {
  const std::vector<RMcolor4D> own{{1, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
  View view(false);
  const std::vector<RMnode*> atoms = add_sticks(view, own);
  add_wall(view, {0.3f, 0.3f, 0.3f, 1});
  rmPipeSetImpostorDepthPass(pipe, RM_TRUE);
  auto frame = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(rmFrame(pipe, view.root), RM_CHILL);
    EXPECT_EQ(rmPipeGetImpostorDepthPassUsed(pipe), RM_TRUE);
    return spheres_listed(pipe);
  };
  const auto first = frame("first frame");
  // The data as it stands: an atom given its own colour again moves the data's stamp.
  rmPrimitiveSetColor4D(rmNodeGetPrimitive(atoms[0], 0), 1, &own[0], RM_COPY_DATA, nullptr);
  const auto current = frame("after a change of data");
  std::size_t listed = 0;
  for (const auto& list : current) {
    listed += list.size();
    for (std::uint32_t sphere = 0; sphere < 4; ++sphere)
      EXPECT_FALSE(std::binary_search(list.begin(), list.end(), sphere)) << "the sticks' sphere " << sphere;
  }
  EXPECT_GT(listed, 20u);  // the wall's front shows
  EXPECT_EQ(first, current);
  make_batches_anew(view);
  EXPECT_EQ(frame("batches made anew"), current);
  EXPECT_EQ(frame("the frame after it"), current);
}

// The depth the colour pass reads is taken over the pixels every batch of spheres may cover, cut
// to the viewport while still floating point: where the box of a batch beside the view has a
// corner a hair in front of the eye plane, that corner lies billions of pixels off the window.
// A wall of spheres, moved between frames, with such a sphere beside the view in a batch of its
// own (a state of its own), one or two float steps from the eye plane: the two passes draw what
// one pass draws.
TEST_F(Scene_frame, spheres_beside_a_box_reaching_to_the_eye_plane_are_drawn_in_two_passes_as_in_one) {
  const RMcolor4D black{0, 0, 0, 1}, white{1, 1, 1, 1};
  // The eye is at z = 50: box corners at 50 less one and two steps of a float there (a step is
  // the same from 32 to 64, so the sphere's centre and its top are both exact).
  const float step = 50.0f - std::nextafter(50.0f, 0.0f);
  for (int steps : {1, 2}) {
    SCOPED_TRACE(steps);
    for (float side : {30.0f, -30.0f}) {
      SCOPED_TRACE(side);
      View view(false);
      rmNodeSetSceneBackgroundColor(view.root, &black);
      rmNodeSetShader(view.root, RM_SHADER_NOLIGHT);
      add_wall(view, white);
      RMnode* beside = view.add(RM_SPHERES, {{side, 0, 49.0f - float(steps) * step}}, {1.0f}, {white});
      rmNodeSetSpecularExponent(beside, 30);  // a batch of its own
      auto picture = [&](bool two_passes, float shift) {
        const RMvertex3D by{shift, 0, 0};
        rmNodeSetTranslateVector(view.object, &by);
        rmPipeSetImpostorDepthPass(pipe, two_passes ? RM_TRUE : RM_FALSE);
        const QImage image = draw(view);
        EXPECT_EQ(rmPipeGetImpostorDepthPassUsed(pipe), two_passes ? RM_TRUE : RM_FALSE);
        return image;
      };
      picture(true, 3.0f);  // another frame's depth, which the colour pass must not read
      const QImage one = picture(false, 0.0f), two = picture(true, 0.0f);
      const auto [drawn, apart] = drawn_and_apart(one, two, 64);
      EXPECT_GT(drawn, size * size / 2);
      EXPECT_LE(apart, drawn / 100) << "of " << drawn;
    }
  }
}

// A sphere too large on the window for a point (beyond 255 pixels across) is drawn whole, in one
// pass and in two (before a dark wall that makes the frame take two): the pixels it covers are
// those of its outline's disc.
TEST_F(Scene_frame, a_sphere_wider_than_a_point_can_be_is_drawn_whole) {
  constexpr int wide = 600;
  QOpenGLFramebufferObject large(wide, wide, QOpenGLFramebufferObject::Depth);
  ASSERT_TRUE(large.bind());
  rmPipeSetWindowSize(pipe, wide, wide);
  for (const bool two_passes : {false, true}) {
    SCOPED_TRACE(two_passes ? "two passes" : "one pass");
    View view(false);
    const RMcolor4D black{0, 0, 0, 1}, white{1, 1, 1, 1};
    rmNodeSetSceneBackgroundColor(view.root, &black);
    rmNodeSetShader(view.root, RM_SHADER_NOLIGHT);
    const float radius = 6;
    view.add(RM_SPHERES, {{0, 0, 0}}, {radius}, {white});
    if (two_passes) {
      // A dark wall behind it, so that spheres cover the window more than once over.
      std::vector<RMvertex3D> wall;
      for (int k = 0; k < 150; ++k)
        wall.push_back({-9.0f + 2.0f * float(k % 10), -8.0f + 4.0f * float((k / 10) % 5), -10.0f - 3.0f * float(k / 50)});
      view.add(RM_SPHERES, wall, {2.5f}, {{0.3f, 0.3f, 0.3f, 1}});
    }
    rmPipeSetImpostorDepthPass(pipe, two_passes ? RM_TRUE : RM_FALSE);
    EXPECT_EQ(rmFrame(pipe, view.root), RM_CHILL);
    EXPECT_EQ(rmPipeGetImpostorDepthPassUsed(pipe), two_passes ? RM_TRUE : RM_FALSE);
    const QImage image = large.toImage();
    // The outline's radius on the window: the cone of rays touching the sphere from distance 50.
    const double pixels = wide / (2 * 50 * std::tan(10 * std::acos(-1.0) / 180));
    const double outline = radius * 50 / std::sqrt(50.0 * 50 - radius * radius) * pixels;
    ASSERT_GT(2 * outline, 300.0);
    int covered = 0;
    for (int y = 0; y < wide; ++y)
      for (int x = 0; x < wide; ++x) covered += image.pixelColor(x, y).red() >= 128;
    const double disc = std::acos(-1.0) * outline * outline;
    EXPECT_NEAR(covered, disc, 0.01 * disc);
  }
  ASSERT_TRUE(fbo->bind());
  rmPipeSetWindowSize(pipe, size, size);
}

// A box of waters in CPK colours and radii (oxygen red, hydrogen grey), each turned at random, seen
// from farther and farther as the view zooms out, each distance at the view's level of detail: where
// the spheres are a few pixels wide and cover the window more than once over, the frame ray-casts
// them in two passes. Far from the eye a step of the depth buffer spans an angstrom or more, so an
// oxygen and its hydrogens often meet the same step: one pass keeps the first drawn there, and the
// two passes must show the same sphere, not the farther one. Both pictures are compared pixel by
// pixel (a little apart only along seams), and their hydrogen pixels counted.
TEST_F(Scene_frame, far_waters_ray_cast_in_two_passes_show_the_picture_one_pass_draws) {
  constexpr int wide = 400;
  QOpenGLFramebufferObject large(wide, wide, QOpenGLFramebufferObject::Depth);
  ASSERT_TRUE(large.bind());
  rmPipeSetWindowSize(pipe, wide, wide);
  View view(false);
  const RMcolor4D oxygen{1.0f, 13 / 255.0f, 13 / 255.0f, 1}, hydrogen{191 / 255.0f, 191 / 255.0f, 191 / 255.0f, 1};
  std::vector<RMvertex3D> centres;
  std::vector<float> radii;
  std::vector<RMcolor4D> colours;
  std::mt19937 random(7);
  std::normal_distribution<double> gauss;
  const int side = 40;  // 64 000 waters, 3.1 apart
  const double half = 0.5 * 3.1 * (side - 1);
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j)
      for (int k = 0; k < side; ++k) {
        const km_test::Rotation turn = km_test::random_rotation(random, gauss);
        const double o[3] = {3.1 * i - half, 3.1 * j - half, 3.1 * k - half};
        const double angle = 104.52 * std::acos(-1.0) / 360;
        const double bonds[2][3] = {{0.9572 * std::sin(angle), 0.9572 * std::cos(angle), 0},
                                    {-0.9572 * std::sin(angle), 0.9572 * std::cos(angle), 0}};
        centres.push_back({float(o[0]), float(o[1]), float(o[2])});
        radii.push_back(1.52f);
        colours.push_back(oxygen);
        for (const auto& bond : bonds) {
          double d[3];
          for (int a = 0; a < 3; ++a) d[a] = turn[a][0] * bond[0] + turn[a][1] * bond[1] + turn[a][2] * bond[2];
          centres.push_back({float(o[0] + d[0]), float(o[1] + d[1]), float(o[2] + d[2])});
          radii.push_back(1.1f);
          colours.push_back(hydrogen);
        }
      }
  RMnode* waters = view.add(RM_SPHERES, centres, radii, colours);
  RMprimitive* spheres = rmNodeGetPrimitive(waters, 0);
  // Fitted as the view fits a model (its box's diagonal fills the window), then Shift-dragged up
  // 60 pixels at a time in a window 469 high: each drag takes the eye 1.256 times farther.
  const double diagonal = 2 * half * std::sqrt(3.0) + 2 * 1.52;
  double distance = diagonal * 0.5 / std::tan(20 * 0.008722222222222223);
  auto is_hydrogen = [](const QColor& c) { return c.green() > 0.6 * c.red() && c.red() > 60; };
  int compared = 0, coarse = 0;
  for (int drag = 0; drag < 8; ++drag, distance *= 1.0 + 120.0 / 469.0) {
    RMcamera3D* camera = View::looking_down_z(20);
    const RMvertex3D eye{0, 0, float(distance)};
    rmCamera3DSetEye(camera, &eye);
    rmCamera3DSetProjection(camera, RM_PROJECTION_PERSPECTIVE);
    const float vp[4] = {0, 0, 1, 1};
    rmCamera3DResetAspectRatio(camera, vp, wide, wide);
    rmNodeSetSceneCamera3D(view.camera, camera);
    rmCamera3DDelete(camera);
    // The view's level of detail for the distance (80 / sqrt(d) to a tessellation level).
    const int level = int(80 / std::sqrt(distance));
    rmPrimitiveSetModelFlag(spheres, level <= 0 ? RM_SPHERES_8 : level == 1 ? RM_SPHERES_32 : level == 2 ? RM_SPHERES_128 : RM_SPHERES_512);
    RMmatrix m;
    const float x1 = 0, y1 = 0, x2 = 0.2f, y2 = 0.1f;
    rmauxArcBall(&x1, &y1, &x2, &y2, &m);
    rmNodeSetRotateMatrix(view.camera, &m);
    rmPipeSetImpostorDepthPass(pipe, RM_FALSE);
    ASSERT_EQ(rmFrame(pipe, view.root), RM_CHILL);
    const QImage one = large.toImage();
    rmPipeSetImpostorDepthPass(pipe, RM_TRUE);
    ASSERT_EQ(rmFrame(pipe, view.root), RM_CHILL);
    const QImage two = large.toImage();
    const bool ray_cast = pipe->impostors && pipe->impostors->batch_count() == 1 && pipe->impostors->ray_cast_spheres(0);
    if (rmPipeGetImpostorDepthPassUsed(pipe) != RM_TRUE || !ray_cast) continue;
    ++compared;
    coarse += level < 3;
    SCOPED_TRACE(testing::Message() << "distance " << distance << ", level " << level);
    const QColor background = one.pixelColor(0, 0);
    int covered = 0, apart = 0, hydrogens_one = 0, hydrogens_two = 0;
    for (int y = 0; y < wide; ++y)
      for (int x = 0; x < wide; ++x) {
        const QColor a = one.pixelColor(x, y), b = two.pixelColor(x, y);
        if (a == background && b == background) continue;
        ++covered;
        apart += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())}) > 24;
        hydrogens_one += is_hydrogen(a);
        hydrogens_two += is_hydrogen(b);
      }
    EXPECT_GT(covered, 2000);
    EXPECT_LE(apart, 0.03 * covered) << "of " << covered;
    EXPECT_NEAR(hydrogens_two, hydrogens_one, 0.03 * hydrogens_one);
  }
  EXPECT_GE(compared, 4);
  EXPECT_GE(coarse, 3);  // coarse spheres ray-cast for their size
  ASSERT_TRUE(fbo->bind());
  rmPipeSetWindowSize(pipe, size, size);
}

TEST_F(Scene_frame, a_collapsed_window_draws_and_picks_nothing_without_failing) {
  // A view squeezed to no width by its splitter is set up and painted like any other.
  View view(false);
  view.add(RM_SPHERES, {{0, 0, 0}}, {3.0f}, {{0, 0, 1, 1}});
  const QColor before = draw(view).pixelColor(size / 2, size / 2);
  ASSERT_EQ(rmPipeSetWindowSize(pipe, 0, size), RM_CHILL);
  EXPECT_EQ(rmFrame(pipe, view.root), RM_CHILL);
  EXPECT_EQ(fbo->toImage().pixelColor(size / 2, size / 2), before);  // nothing drawn
  EXPECT_EQ(picked(view, 0, size / 2), nullptr);
  // Dragged open again, it draws.
  ASSERT_EQ(rmPipeSetWindowSize(pipe, size, size), RM_CHILL);
  EXPECT_GT(draw(view).pixelColor(size / 2, size / 2).blue(), 200);
}

// While the batches hold, a frame passes by the nodes whose primitives they hold and that set
// nothing; what it draws is what a frame entering every node draws. Beside such atoms: a sphere
// drawn as a mesh (flat shading) under a node with state of its own, itself under a plain node,
// and a node with a transform among plain ones. The turn of the transform between frames moves
// no stamp; setting the root's shading again moves the structure stamp, so that the last frame
// enters every node. Then the same with a node with a camera of its own followed by a plain
// atom: the last node entered before the scope's batches are drawn, whose projection they take.
TEST_F(Scene_frame, a_frame_passing_by_the_atoms_in_the_batches_draws_what_entering_every_node_draws) {
  for (bool other_camera : {false, true}) {
    SCOPED_TRACE(other_camera);
    View view(true);
    view.add(RM_SPHERES, {{-4, 3, 0}}, {2.0f}, {{1, 0, 0, 1}});
    auto hang = [&](RMnode* n, RMnode* parent) {
      rmNodeRemoveChild(view.object, n);
      rmNodeAddChild(parent, n);
      return n;
    };
    RMnode* group = View::node("Group");
    rmNodeAddChild(view.object, group);
    RMnode* flat = hang(view.add(RM_SPHERES, {{4, 3, 0}}, {2.0f}, {{0, 1, 0, 1}}), group);
    rmNodeSetShader(flat, RM_SHADER_FLAT);
    hang(view.add(RM_SPHERES, {{0, 6, -2}}, {1.5f}, {{1, 0, 1, 1}}), group);
    RMnode* turned = View::node("Turned");
    rmNodeAddChild(view.object, turned);
    const RMvertex3D down{0, -4, 0};
    rmNodeSetTranslateVector(turned, &down);
    hang(view.add(RM_CYLINDERS, {{-3, 0, 0}, {3, 0, 0}}, {0.8f}, {{0, 0, 1, 1}}), turned);
    if (other_camera) {
      RMnode* other = View::node("Other camera");
      rmNodeAddChild(view.object, other);
      RMcamera3D* c = View::looking_down_z(40);
      rmNodeSetSceneCamera3D(other, c);
      rmCamera3DDelete(c);
      hang(view.add(RM_SPHERES, {{-6, -7, 0}}, {1.5f}, {{1, 1, 0, 1}}), other);
    }
    view.add(RM_SPHERES, {{5, -6, 1}}, {1.5f}, {{0, 1, 1, 1}});

    const QImage first = draw(view);
    RMmatrix turn;
    rmMatrixIdentity(&turn);
    turn.m[0][0] = turn.m[1][1] = 0.8f, turn.m[0][1] = 0.6f, turn.m[1][0] = -0.6f;
    rmNodeSetRotateMatrix(turned, &turn);
    const QImage passing = draw(view);
    make_batches_anew(view);
    const QImage entering = draw(view);
    const QColor background = entering.pixelColor(0, 0);
    int differing = 0, drawn = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        drawn += entering.pixelColor(x, y) != background;
        differing += passing.pixelColor(x, y) != entering.pixelColor(x, y);
      }
    EXPECT_GT(drawn, size * size / 50);
    EXPECT_EQ(differing, 0) << "of " << drawn << " drawn";
    if (other_camera) continue;
    EXPECT_NE(passing, first);  // the turn shows
    // The flat sphere, a mesh, shows in green at its centre (4, 3).
    const double k = size / 2 / (50 * std::tan(10 * std::acos(-1.0) / 180));
    const QColor centre = passing.pixelColor(int(size / 2 + 4 * k), int(size / 2 - 3 * k));
    EXPECT_GT(centre.green(), 100);
    EXPECT_LT(centre.red(), 60);
  }
}

TEST_F(Scene_frame, a_pipe_given_its_context_and_surface_binds_them) {
  RMpipe* own = rmPipeNew(RM_PIPE_GLX);
  rmPipeSetContext(own, &context);
  rmPipeSetWindow(own, &surface, size, size);
  context.doneCurrent();
  EXPECT_EQ(rmPipeMakeCurrent(own), RM_CHILL);
  EXPECT_EQ(QOpenGLContext::currentContext(), &context);
  fbo->bind();
  View view(false);
  EXPECT_EQ(rmFrame(own, view.root), RM_CHILL);
  rmPipeDelete(own);
}

}  // namespace

namespace {

// A context of its own, drawing into a framebuffer object, made in the given storage (so that
// successive contexts share one address) and destroyed with this object.
struct Own_context {
  QOpenGLContext* context;
  QOffscreenSurface surface;
  std::unique_ptr<QOpenGLFramebufferObject> fbo;

  explicit Own_context(void* storage) : context(new (storage) QOpenGLContext) {
    QSurfaceFormat format;
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    context->setFormat(format);
    if (!context->create()) return;
    surface.setFormat(context->format());
    surface.create();
    context->makeCurrent(&surface);
    fbo = std::make_unique<QOpenGLFramebufferObject>(size, size, QOpenGLFramebufferObject::Depth);
    fbo->bind();
  }
  ~Own_context() {
    if (context->isValid()) context->makeCurrent(&surface);
    fbo.reset();
    context->~QOpenGLContext();
  }
};

TEST(Scene_frame_context, a_pipe_forgets_a_destroyed_context_and_its_buffers) {
  QOpenGLContext probe;
  if (!probe.create()) GTEST_SKIP() << "no OpenGL context here (run under xvfb-run)";
  RMpipe* pipe = rmPipeNew(RM_PIPE_GLX);
  rmPipeSetWindowSize(pipe, size, size);
  alignas(QOpenGLContext) unsigned char storage[sizeof(QOpenGLContext)];
  for (int round = 0; round < 3; ++round) {
    // A new context at the address of a dead one is another context: the pipe starts afresh.
    auto gl = std::make_unique<Own_context>(storage);
    ASSERT_NE(gl->fbo, nullptr);
    ASSERT_EQ(rmPipeMakeCurrent(pipe), RM_CHILL);
    View view(false);
    view.add(RM_SPHERES, {{0, 0, 0}}, {3.0f}, {{0, 0, 1, 1}});
    ASSERT_EQ(rmFrame(pipe, view.root), RM_CHILL) << "round " << round;
    const QColor c = gl->fbo->toImage().pixelColor(size / 2, size / 2);
    EXPECT_GT(c.blue(), 200) << "round " << round;
    gl.reset();
    EXPECT_EQ(rmFrame(pipe, view.root), RM_WHACKED);
  }
  rmPipeDelete(pipe);
}

}  // namespace

