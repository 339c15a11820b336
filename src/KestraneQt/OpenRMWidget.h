#ifndef KESTRANE_OPENRMWIDGET_H
#define KESTRANE_OPENRMWIDGET_H

#include <QGLWidget>

#include <memory>

class QTimer;
struct __GLsync;

namespace QV {
class Busy_cursor;
}

struct RMnode;
struct RMpipe;

namespace QV {
class OpenRM_scene;
}

// The OpenGL widget of a 3D view: it owns the view's scene (node tree, camera, lights, fog) and
// the render pipe bound to its GL context, renders the scene on every repaint and turns, pans
// and zooms the camera with the left mouse button (Shift zooms, Ctrl pans).
//
// The scene is plain data made with the widget, so visuals can hang their nodes under "Object"
// before the widget is first shown; the pipe is made in initializeGL. The widget releases only
// what it owns (its scene's four nodes and fog, and the pipe), on close or at destruction,
// whichever comes first.
//
// A new widget is drawn once, at the size it keeps: paint events before its first size has
// settled are dropped, and one repaint follows when it has. A failure of set-up, close or a frame
// (short of memory, say) is logged and reported to the user, never thrown into Qt: the view stays
// blank, its model stays open and the program goes on. A frame is swapped in once the GL has
// drawn it; the window's events run meanwhile.
class OpenRMWidget : public QGLWidget {
  Q_OBJECT

 public:
  // Makes its scene, or takes over one made before it (a sleeping scene is woken once the
  // widget's visuals may draw).
  explicit OpenRMWidget(QWidget* parent = nullptr, std::shared_ptr<QV::OpenRM_scene> scene = nullptr);
  ~OpenRMWidget() override;

  // The spheres' fineness for the camera distance (80 / sqrt(distance)).
  virtual void set_level_of_detail(int level) = 0;

  // A sphere of diameter size about the centre fills the view at its next repaint; size 0
  // changes nothing.
  void fit(double cx, double cy, double cz, double size);
  double camera_distance() const;
  void set_camera_distance(double d);

  // Keeps the wait cursor on until this view has drawn its next frame (or goes): the first frame
  // of a big model is one long call into the GL, with no event processed meanwhile.
  void keep_busy_until_drawn();

  RMpipe* pipe() const { return pipe_; }
  // Paint events this widget has drawn (not those it dropped while its size settled).
  int paints() const { return paints_; }
  // A change of this many items (atoms, bonds) and more is sent to the GL in a paint of its own,
  // the frame a turn of the event loop later: a step of a large model's minimisation moves every
  // atom, and the window's events then wait for the larger of the two, not both.
  static constexpr int refresh_ahead_items = 10000;
  // The scene, shared weakly with the visuals of this view; null when set-up failed or after close.
  const std::shared_ptr<QV::OpenRM_scene>& scene() const { return scene_; }
  RMnode* root() const;
  RMnode* camera_node() const;
  RMnode* object() const;

 public slots:
  // The camera rotation becomes the identity.
  void flush_camera();
  // Draws now when the window is on the screen; otherwise the frame waits for the window to be
  // shown (Qt warns of a buffer swap in a window that is not).
  void updateGL() override;

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintGL() override;
  void paintEvent(QPaintEvent* event) override;
  // Draws the frame; it is swapped in once the GL has finished it.
  void glDraw() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  // Set by a derived class once it can take set_level_of_detail calls.
  bool level_of_detail_ready = false;
  int last_x = 0, last_y = 0;
  int press_x = 0, press_y = 0;

 private:
  void release();
  void settle_size();
  // Whether the native window this widget draws in is shown on the screen.
  bool exposed() const;
  void level_changed(int level);
  // Swaps in the last frame drawn once the GL has finished it (at once, or when it has, with
  // wait); drop_drawn forgets it (the context current, or gone).
  void show_drawn(bool wait);
  void drop_drawn();
  // Sends a large change of the scene's data to the GL ahead of the frame that draws it: true
  // when it did, and the frame is left to a later turn of the event loop.
  bool refresh_ahead();

  std::shared_ptr<QV::OpenRM_scene> scene_;
  RMpipe* pipe_ = nullptr;
  // Paints wait until the size the widget is first shown at has settled (see resizeEvent).
  bool settled_ = false;
  int resizes_ = 0;
  int paints_ = 0;
  // The last frame failed (and was reported): the next failure in a row is not told again.
  bool frame_failed_ = false;
  // The first buffer swap, owed by initializeGL when it ran before the window was shown.
  bool first_swap_owed_ = false;
  // The last paint only sent the data ahead: the next one draws, whatever changed meanwhile.
  bool refreshed_ahead_ = false;
  std::unique_ptr<QV::Busy_cursor> busy_;
  // The fence of the last frame drawn and not yet swapped in, and the timer that looks at it.
  __GLsync* drawn_ = nullptr;
  QTimer* swap_timer_ = nullptr;
};

#endif
