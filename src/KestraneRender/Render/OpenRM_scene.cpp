/*
 * Builds and owns the OpenRM node tree of one 3D view, and turns mouse moves into camera changes.
 * The constructor sets up viewport, material colours, camera, two lights, light model and fog, and
 * finally places the eye through set_camera_distance; any throw on the way is undone by release(),
 * which the destructor also calls. Camera edits work on a Camera_copy of the camera node's camera
 * and store it back with rmNodeSetSceneCamera3D. Turns, pans and fits act on the camera node's
 * rotation matrix and translation vector instead. Sleepers wait in a vector whose holes are
 * compacted in batches, and one flag merges repeated repaint requests until painted() clears it.
 */
#include "Render/OpenRM_scene.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace QV {

namespace {

constexpr unsigned gl_linear = 0x2601;  // OpenGL's GL_LINEAR fog mode
// Viewport in fractions of the window, from corner (0, 0) to (1, 1), so the scene covers the whole
// window.
const float whole_window[4] = {0, 0, 1, 1};

RMvertex3D vertex(double x, double y, double z) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

RMcolor4D grey(float level) { return {level, level, level, 1}; }

RMvertex3D scaled(const RMvertex3D& v, double k) { return vertex(v.x * k, v.y * k, v.z * k); }

// A copy of the camera node's camera, released at the end of the scope.
class Camera_copy {
 public:
  explicit Camera_copy(RMnode* node) { rmNodeGetSceneCamera3D(node, &camera_); }
  ~Camera_copy() {
    if (camera_) rmCamera3DDelete(camera_);
  }
  Camera_copy(const Camera_copy&) = delete;
  Camera_copy& operator=(const Camera_copy&) = delete;
  RMcamera3D* get() const { return camera_; }
  explicit operator bool() const { return camera_ != nullptr; }
  RMvertex3D eye() const {
    RMvertex3D v{0, 0, 0};
    rmCamera3DGetEye(camera_, &v);
    return v;
  }
  RMvertex3D at() const {
    RMvertex3D v{0, 0, 0};
    rmCamera3DGetAt(camera_, &v);
    return v;
  }
  RMvertex3D up() const {
    // These start values are returned only if the getter writes nothing into v.
    RMvertex3D v{0, 1, 0};
    rmCamera3DGetUpVector(camera_, &v);
    return v;
  }

 private:
  RMcamera3D* camera_ = nullptr;
};

RMnode* new_node(const char* name) {
  RMnode* node = rmNodeNew(name, RM_RENDERPASS_3D, RM_RENDERPASS_OPAQUE);
  // Each failing step throws a QString naming itself; the constructor's catch releases what was
  // built and rethrows it.
  if (!node) throw QString("rmNodeNew");
  return node;
}

void set_identity_rotation(RMnode* node) {
  RMmatrix identity;
  rmMatrixIdentity(&identity);
  rmNodeSetRotateMatrix(node, &identity);
}

void add_light(RMnode* root, RMenum which, float ambient, float diffuse, float specular, const RMvertex3D& direction,
               const char* failure) {
  RMlight* light = rmLightNew();
  if (!light) throw QString(failure);
  const RMcolor4D a = grey(ambient), d = grey(diffuse), s = grey(specular);
  rmLightSetColor(light, &a, &d, &s);
  rmLightSetXYZ(light, &direction);
  rmNodeSetSceneLight(root, which, light);
  rmLightDelete(light);
}

}  // namespace

OpenRM_scene::OpenRM_scene(int width, int height, std::function<void(int)> level_of_detail)
    : width_(width), height_(height), level_of_detail_(std::move(level_of_detail)) {
  try {
    root_ = new_node("Root");
    rmNodeSetSceneViewport(root_, whole_window);
    const RMvertex3D far_min = vertex(-1e20, -1e20, -1e20), far_max = vertex(1e20, 1e20, 1e20);
    rmNodeSetBoundingBox(root_, &far_min, &far_max);
    const RMcolor4D ambient = grey(0.5f), diffuse = grey(0.6f), specular = grey(0.7f), unlit = grey(1.0f);
    rmNodeSetAmbientColor(root_, &ambient);
    rmNodeSetDiffuseColor(root_, &diffuse);
    rmNodeSetSpecularColor(root_, &specular);
    rmNodeSetUnlitColor(root_, &unlit);
    rmNodeSetSpecularExponent(root_, 10.0f);
    rmNodeSetNormalizeNormals(root_, RM_FALSE);
    rmNodeSetShader(root_, RM_SHADER_SMOOTH);
    rmNodeSetPolygonDrawMode(root_, RM_FRONT, RM_FILL);
    rmNodeSetPolygonCullMode(root_, RM_CULL_BACK);
    rmNodeSetFrontFace(root_, RM_CCW);
    rmNodeSetLineStyle(root_, RM_LINES_SOLID);
    rmNodeSetLineWidth(root_, RM_LINEWIDTH_NARROW);

    camera_ = new_node("Camera");
    // Root -> Camera -> Scene is chained here; Object hangs under Scene further down, after the
    // lights.
    rmNodeAddChild(root_, camera_);
    scene_ = new_node("Scene");
    rmNodeAddChild(camera_, scene_);
    set_identity_rotation(root_);
    set_identity_rotation(camera_);
    set_identity_rotation(scene_);
    rmNodeSetSceneViewport(root_, whole_window);

    RMcamera3D* camera = rmCamera3DNew();
    if (!camera) throw QString("rmCamera3DNew");
    // The eye starts at (0, 0, 1000) with a far plane of 500, but
    // set_camera_distance(start_distance) at the end moves it to (0, 0, 50) along the same line
    // and sets the far plane to 10000.
    const RMvertex3D eye = vertex(0, 0, 1000), at = vertex(0, 0, 0), up = vertex(0, 1, 0);
    rmCamera3DSetEye(camera, &eye);
    rmCamera3DSetAt(camera, &at);
    rmCamera3DSetUpVector(camera, &up);
    rmCamera3DSetHither(camera, 0.1f);
    rmCamera3DSetYon(camera, 500.0f);
    rmCamera3DSetAspectRatio(camera, 1.0f);
    rmCamera3DSetProjection(camera, RM_PROJECTION_PERSPECTIVE);
    rmCamera3DSetFOV(camera, 20.0f);
    // Replaces the aspect ratio of 1 set above with one from the window's pixel size.
    rmCamera3DResetAspectRatio(camera, whole_window, width, height);
    rmNodeSetSceneCamera3D(camera_, camera);
    rmCamera3DDelete(camera);

    const RMcolor4D background = {0.6640625f, 0.630859375f, 0.564453125f, 1.0f};
    rmNodeSetSceneBackgroundColor(root_, &background);
    const RMcolor4D half = grey(0.5f);
    // This unlit grey of 0.5 replaces the 1.0 set on the root earlier; the exponent of 20 below
    // likewise replaces 10.
    rmNodeSetUnlitColor(root_, &half);
    add_light(root_, RM_LIGHT0, 0.15f, 0.6f, 0.1f, vertex(0, 0, 1), "Can not create first light source");
    add_light(root_, RM_LIGHT1, 0.0f, 0.25f, 0.4f, vertex(-5, 5, -2), "Can not create second light source");
    rmNodeSetSpecularExponent(root_, 20.0f);

    RMlightModel* model = rmLightModelNew();
    if (!model) throw QString("rmLightModelNew");
    const RMcolor4D model_ambient = grey(0.15f);
    rmLightModelSetAmbient(model, &model_ambient);
    rmNodeSetSceneLightModel(root_, model);
    rmLightModelDelete(model);

    object_ = new_node("Object");
    set_identity_rotation(object_);
    rmNodeAddChild(scene_, object_);

    fog_ = rmFogNew();
    if (!fog_) throw QString("rmFogNew");
    // Placeholder range; set_camera_distance below sets it again to 0.95 d to 1.2 d.
    rmFogSetStartEnd(fog_, 300.0f, 400.0f);
    rmNodeSetSceneFog(scene_, fog_);

    set_camera_distance(start_distance);
  } catch (...) {
    // release() copes with any node still null, so a throw at any step leaves nothing behind.
    release();
    throw;
  }
}

OpenRM_scene::~OpenRM_scene() { release(); }

void OpenRM_scene::add_sleeper(Sleeper& sleeper) {
  // Only a sleeping scene takes sleepers, and one already holding a slot is not added twice.
  if (!asleep_ || sleeper.sleeper_slot_ != Sleeper::no_slot) return;
  sleeper.sleeper_slot_ = sleepers_.size();
  sleepers_.push_back(&sleeper);
}

void OpenRM_scene::forget_sleeper(Sleeper& sleeper) {
  const std::size_t slot = sleeper.sleeper_slot_;
  // A sleeper that is not in this scene's list (a stale or foreign slot) is ignored.
  if (slot >= sleepers_.size() || sleepers_[slot] != &sleeper) return;
  sleepers_[slot] = nullptr;
  sleeper.sleeper_slot_ = Sleeper::no_slot;
  // Closing a model forgets its sleepers one by one: close the holes now and then, not each time.
  if (++sleeper_holes_ * 2 <= sleepers_.size()) return;
  std::size_t kept = 0;
  for (Sleeper* s : sleepers_)
    if (s) {
      s->sleeper_slot_ = kept;
      sleepers_[kept++] = s;
    }
  sleepers_.resize(kept);
  sleeper_holes_ = 0;
}

void OpenRM_scene::wake(QWidget* widget) {
  asleep_ = false;
  std::vector<Sleeper*> sleepers;
  // The list is taken out and every slot is cleared before any sleeper wakes. A sleeper that
  // forgets itself while waking is then ignored, and one that re-adds itself is refused because
  // asleep_ is already false.
  sleepers.swap(sleepers_);
  sleeper_holes_ = 0;
  for (Sleeper* s : sleepers)
    if (s) s->sleeper_slot_ = Sleeper::no_slot;
  for (Sleeper* s : sleepers)
    if (s) s->wake(widget);
}

void OpenRM_scene::ask_repaint(const std::weak_ptr<OpenRM_scene>& scene, QWidget* widget) {
  if (!widget) return;
  const std::shared_ptr<OpenRM_scene> s = scene.lock();
  // One update per paint: later asks return here until painted() clears the flag. Without a live
  // scene, every ask reaches the widget.
  if (s && s->repaint_asked_) return;
  widget->update();
  if (s) s->repaint_asked_ = true;
}

void OpenRM_scene::release() {
  // Deleting the root takes the camera, scene and object nodes with it; the visuals' nodes under
  // "Object" carry client data and are only detached.
  if (root_)
    rmSubTreeDelete(root_);
  else {
    for (RMnode* node : {object_, scene_, camera_})
      if (node) rmNodeDelete(node);
  }
  if (fog_) rmFogDelete(fog_);
  // With the pointers nulled, a second release finds nothing to delete.
  root_ = camera_ = scene_ = object_ = nullptr;
  fog_ = nullptr;
}

void OpenRM_scene::set_camera_distance(double d) {
  if (!(d >= minimum_distance)) d = minimum_distance;  // NaN included
  Camera_copy camera(camera_);
  if (!camera) return;
  const RMvertex3D at = camera.at();
  RMvertex3D eye = camera.eye(), v;
  rmVertex3DDiff(&eye, &at, &v);
  // If the eye sits on the look-at point, the direction cannot be normalised and falls back to +z.
  // The eye then goes to at + d·v, for d = 50 that is 50 units from the look-at point.
  if (rmVertex3DNormalize(&v) != RM_CHILL) v = vertex(0, 0, 1);
  const RMvertex3D step = scaled(v, d);
  rmVertex3DSum(&at, &step, &eye);
  rmCamera3DSetEye(camera.get(), &eye);

  // For d = 50 the listener gets int(80 / 7.07) = 11; at the minimum 0.5 it gets 113.
  if (level_of_detail_) level_of_detail_(static_cast<int>(80.0 / std::sqrt(d)));

  const RMcolor4D fog_colour = {0.4375f, 0.40625f, 0.375f, 1.0f};
  rmFogSetColor(fog_, &fog_colour);
  rmFogSetMode(fog_, gl_linear);
  rmFogSetDensity(fog_, 1.0f);
  // For d = 50, fog runs from 47.5 to 60, so it always follows the eye's distance.
  rmFogSetStartEnd(fog_, static_cast<float>(0.95 * d), static_cast<float>(1.2 * d));
  rmNodeSetSceneFog(scene_, fog_);

  rmCamera3DSetYon(camera.get(), 10000.0f);
  rmNodeSetSceneCamera3D(camera_, camera.get());
}

double OpenRM_scene::camera_distance() const {
  Camera_copy camera(camera_);
  // Without a camera the distance reads as 0.
  if (!camera) return 0;
  const RMvertex3D eye = camera.eye(), at = camera.at();
  RMvertex3D v;
  rmVertex3DDiff(&eye, &at, &v);
  return rmVertex3DMag(&v);
}

bool OpenRM_scene::fit(double cx, double cy, double cz, double size) {
  if (size == 0) return false;
  float fov = 20.0f;
  {
    Camera_copy camera(camera_);
    if (camera) fov = rmCamera3DGetFOV(camera.get());
  }
  // The half angle with pi taken as 3.14, as the views have always fitted.
  set_camera_distance((size * 0.5) / std::tan(fov * 0.008722222222222223));
  const RMvertex3D translation = vertex(-cx, -cy, -cz), centre = vertex(cx, cy, cz);
  // Moving the camera node by minus the centre brings the fitted sphere to the look-at point.
  rmNodeSetTranslateVector(camera_, &translation);
  rmNodeSetCenter(camera_, &centre);
  return true;
}

bool OpenRM_scene::resize(int width, int height) {
  width_ = width;
  height_ = height;
  Camera_copy camera(camera_);
  if (!camera) return false;
  rmCamera3DSetAspectRatio(camera.get(), static_cast<float>(width) / static_cast<float>(height));
  rmNodeSetSceneCamera3D(camera_, camera.get());
  return true;
}

void OpenRM_scene::normalise(int x, int y, float& nx, float& ny) const {
  // In an 800 x 600 window m = 600, so x = 700 gives nx = 1 and y = 0 gives ny = 1. The minimum of
  // 1 avoids dividing by zero in an empty window.
  const float m = static_cast<float>(std::max(1, std::min(width_, height_)));
  nx = (2.0f * x - width_) / m;
  ny = -(2.0f * y - height_) / m;
}

void OpenRM_scene::rotate(int x0, int y0, int x1, int y1) {
  float nx0, ny0, nx1, ny1;
  normalise(x0, y0, nx0, ny0);
  normalise(x1, y1, nx1, ny1);
  const float ax = 0.6f * nx0, ay = 0.6f * ny0, bx = 0.6f * nx1, by = 0.6f * ny1;
  RMmatrix turn, r, result;
  rmauxArcBall(&ax, &ay, &bx, &by, &turn);
  rmNodeGetRotateMatrix(camera_, &r);
  // The new turn is multiplied on the right of the stored rotation, so turns accumulate in order.
  rmMatrixMultiply(&r, &turn, &result);
  rmNodeSetRotateMatrix(camera_, &result);
}

void OpenRM_scene::zoom(int y0, int y1) {
  float nx, ny0, ny1;
  normalise(0, y0, nx, ny0);
  normalise(0, y1, nx, ny1);
  // In a 600-high window, a drag from y = 300 to y = 0 gives ny 0 to 1, factor 2, and the distance
  // doubles. A drag down the whole height gives -1, which is raised to 0.1.
  const double factor = std::max(minimum_zoom_factor, (ny1 - ny0) * 1.0 + 1.0);
  set_camera_distance(camera_distance() * factor);
}

void OpenRM_scene::pan(int x0, int y0, int x1, int y1) {
  Camera_copy camera(camera_);
  if (!camera) return;
  const RMvertex3D eye = camera.eye(), at = camera.at(), up = camera.up();
  RMvertex3D v, u, a, k;
  rmVertex3DDiff(&eye, &at, &v);
  rmVertex3DDiff(&up, &at, &u);
  rmVertex3DCross(&v, &u, &a);
  rmVertex3DNormalize(&a);
  const double dist = rmVertex3DMag(&v);
  RMvertex3D vd = v;
  rmVertex3DNormalize(&vd);
  // Here the half angle uses pi/180 exactly, unlike fit().
  const double t = std::tan(rmCamera3DGetFOV(camera.get()) * 0.0174532925 * 0.5);
  const double h = std::max(1, height_);
  // A drag across the full height moves by 2·tan(fov/2)·dist, the visible height at the look-at
  // distance, so the model follows the mouse there.
  const double sx = t * (x1 - x0) * dist * 2 / h;
  const double sy = dist * (t * (y1 - y0)) * 2 / h;
  // k is the screen's vertical in world space, perpendicular to both the sideways axis a and the
  // line of sight.
  rmVertex3DCross(&a, &vd, &k);
  rmVertex3DNormalize(&k);
  RMvertex3D translation;
  rmNodeGetTranslateVector(camera_, &translation);
  translation = vertex(translation.x - (k.x * sy + a.x * sx), translation.y - (k.y * sy + a.y * sx),
                       translation.z - (k.z * sy + a.z * sx));
  rmNodeSetTranslateVector(camera_, &translation);
}

void OpenRM_scene::turn(int axis, double angle) {
  const float co = static_cast<float>(std::cos(angle)), si = static_cast<float>(std::sin(angle));
  RMmatrix m, r, result;
  rmMatrixIdentity(&m);
  // (p, q) is the plane the turn acts in; the sign of its off-diagonal elements as each axis has it.
  const int p = axis == 0 ? 1 : 0;
  const int q = axis == 2 ? 1 : 2;
  const float s = axis == 1 ? -si : si;
  rmMatrixSetValue(&m, p, p, co);
  rmMatrixSetValue(&m, p, q, s);
  rmMatrixSetValue(&m, q, p, -s);
  rmMatrixSetValue(&m, q, q, co);
  rmNodeGetRotateMatrix(camera_, &r);
  rmMatrixMultiply(&r, &m, &result);
  rmNodeSetRotateMatrix(camera_, &result);
}

void OpenRM_scene::flush_camera() { set_identity_rotation(camera_); }

OpenRM_scene::Shift OpenRM_scene::mouse_shift_to_model(int dx, int dy, bool along_sight) const {
  Shift out{};
  Camera_copy camera(camera_);
  if (!camera) return out;
  const RMvertex3D eye = camera.eye(), at = camera.at(), up = camera.up();
  RMvertex3D v, u, left, screen_up, toward;
  rmVertex3DDiff(&eye, &at, &v);
  rmVertex3DDiff(&up, &at, &u);
  rmVertex3DCross(&v, &u, &left);
  rmVertex3DNormalize(&left);
  const double dist = rmVertex3DMag(&v);
  rmVertex3DCross(&left, &v, &screen_up);
  rmVertex3DNormalize(&screen_up);
  toward = v;
  rmVertex3DNormalize(&toward);
  // The full field of view here, not its half.
  const double k = std::tan(rmCamera3DGetFOV(camera.get()) * 0.0174532925);
  const double h = std::max(1, height_);
  // A move of h pixels, the full height, maps to tan(fov)·dist model units.
  const double sx = dx / h * k * dist, sy = dy / h * k * dist;

  RMmatrix composite, back;
  rmNodeGetCompositeModelMatrix(camera_, &composite);
  // The screen directions are taken through the transpose of the camera node's composite model
  // matrix before the shift is built from them.
  rmMatrixTranspose(&composite, &back);
  rmPointMatrixTransform(&toward, &back, &out.toward_viewer);
  rmPointMatrixTransform(&screen_up, &back, &out.screen_up);
  rmPointMatrixTransform(&left, &back, &out.screen_left);
  rmNodeGetTranslateVector(camera_, &out.translation);
  const RMvertex3D &a = out.toward_viewer, &su = out.screen_up, &l = out.screen_left;
  // Along the sight only dy counts: a positive dy gives a shift away from the viewer.
  if (along_sight) {
    out.shift[0] = -a.x * sy;
    out.shift[1] = -a.y * sy;
    out.shift[2] = -a.z * sy;
  } else {
    out.shift[0] = su.x * sy + l.x * sx;
    out.shift[1] = su.y * sy + l.y * sx;
    out.shift[2] = su.z * sy + l.z * sx;
  }
  return out;
}

}  // namespace QV
