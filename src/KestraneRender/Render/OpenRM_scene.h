#ifndef QV_RENDER_OPENRM_SCENE_H
#define QV_RENDER_OPENRM_SCENE_H

#include "rm/rm.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace QV {

// The scene of one 3D view without its window: the node tree "Root" -> "Camera" -> "Scene" ->
// "Object" with camera, two lights, light model and fog, and the camera arithmetic of the mouse
// (arc-ball turns, zoom, pan, fit, turns about the screen axes). It is plain data, so it can be
// built and tested without an OpenGL context; the view widget renders it through a pipe.
//
// Ownership: the scene owns its four nodes and its fog and deletes exactly those. Nodes that
// visuals hang under "Object" carry client data and stay their visuals' to delete.
class OpenRM_scene {
 public:
  static constexpr double start_distance = 50.0;
  // The eye never comes closer than this, so the level of detail (80 / sqrt(distance)) and the
  // fog stay finite.
  static constexpr double minimum_distance = 0.5;
  // A zoom never shrinks the distance by more than this factor in one move.
  static constexpr double minimum_zoom_factor = 0.1;

  // Builds the tree, camera, lights and fog for a width x height window, then puts the eye at the
  // start distance (telling the listener its level of detail). Failures throw a QString naming
  // the step; nothing built so far is left behind.
  OpenRM_scene(int width, int height, std::function<void(int)> level_of_detail = {});
  ~OpenRM_scene();
  OpenRM_scene(const OpenRM_scene&) = delete;
  OpenRM_scene& operator=(const OpenRM_scene&) = delete;

  // The listener of the level of detail, for a scene made before its view.
  void set_level_listener(std::function<void(int)> level_of_detail) { level_of_detail_ = std::move(level_of_detail); }

  // A scene whose view is not made yet (the collapsed side view of a model window) sleeps: the
  // visuals made for it keep their state but build no nodes, and wait here. Waking hands them the
  // view's widget; they then build their nodes from the state they hold at that time.
  class Sleeper {
   public:
    virtual void wake(QWidget* widget) = 0;

   protected:
    ~Sleeper() = default;
    // Whether it waits in a sleeping scene.
    bool waiting() const { return sleeper_slot_ != no_slot; }

   private:
    friend class OpenRM_scene;
    std::size_t sleeper_slot_ = no_slot;
    static constexpr std::size_t no_slot = std::size_t(-1);
  };
  void sleep() { asleep_ = true; }
  bool asleep() const { return asleep_; }
  // A sleeper waits here until wake() (only while asleep); a deleted one is forgotten first.
  void add_sleeper(Sleeper& sleeper);
  void forget_sleeper(Sleeper& sleeper);
  // Wakes every waiting sleeper in the order they came; the scene stays awake.
  void wake(QWidget* widget);

  // Asks the view's widget (if any) to repaint, once until it paints: a model of a hundred
  // thousand atoms asks for each atom as it is built and renewed, and asking the widget each time
  // cost more than building the atoms. The widget calls painted() when its paint comes. Without
  // its scene the widget is asked directly.
  static void ask_repaint(const std::weak_ptr<OpenRM_scene>& scene, QWidget* widget);
  void painted() { repaint_asked_ = false; }

  RMnode* root() const { return root_; }
  RMnode* camera_node() const { return camera_; }
  RMnode* scene_node() const { return scene_; }
  RMnode* object() const { return object_; }

  // Eye at distance d (at least the minimum) from the look-at point; level of detail 80 / sqrt(d),
  // fog from 0.95 d to 1.2 d, far plane 10000.
  void set_camera_distance(double d);
  double camera_distance() const;
  // A sphere of diameter size about the centre fills the view; size 0 changes nothing (false).
  bool fit(double cx, double cy, double cz, double size);
  // The window's aspect ratio; false when the camera node holds no camera.
  bool resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // Window position in pixels to normalised coordinates: x and y from -1 to 1 across the smaller
  // side, y up.
  void normalise(int x, int y, float& nx, float& ny) const;
  // The camera rotation R becomes R * M, M the arc-ball turn between the two mouse positions.
  void rotate(int x0, int y0, int x1, int y1);
  // A vertical move scales the distance by 1 + (ny1 - ny0), never below the minimum factor.
  void zoom(int y0, int y1);
  // The camera translation follows the mouse in the screen plane.
  void pan(int x0, int y0, int x1, int y1);
  // R becomes R * M, M a turn by angle (radians) about the x (0), y (1) or z (2) axis with the
  // element layout of the "left X", "right Y" and "right Z" turns.
  void turn(int axis, double angle);
  // The camera rotation becomes the identity; translation and centre stay.
  void flush_camera();

  struct Shift {
    double shift[3];
    RMvertex3D toward_viewer, screen_up, screen_left, translation;
  };
  // A mouse displacement of dx, dy pixels as a displacement in model coordinates: along the line
  // of sight when along_sight, else in the screen plane.
  Shift mouse_shift_to_model(int dx, int dy, bool along_sight) const;

 private:
  void release();
  int width_, height_;
  RMnode* root_ = nullptr;
  RMnode* camera_ = nullptr;
  RMnode* scene_ = nullptr;
  RMnode* object_ = nullptr;
  RMfog* fog_ = nullptr;
  std::function<void(int)> level_of_detail_;
  bool asleep_ = false;
  bool repaint_asked_ = false;
  std::vector<Sleeper*> sleepers_;  // holes (null) where sleepers were deleted
  std::size_t sleeper_holes_ = 0;
};

}  // namespace QV

#endif
