#ifndef KESTRANE_MODEL_RM_WIDGET_H
#define KESTRANE_MODEL_RM_WIDGET_H

#include "OpenRMWidget.h"

#include <memory>

struct RMpick;

namespace QV {

class Angle_unit;
class Model;

// One 3D view of one model. The left button turns, zooms and pans the camera and a left click
// picks an atom or bond into the model's selection; a right click toggles the selection of an
// atom or bond, a right double click inverts the selection, and a right drag moves (Shift: along
// the line of sight, Ctrl: in the screen plane) or turns the molecules of the selected atoms.
// Space fits the model to the view, Escape deselects everything.
class Model_RM_widget : public OpenRMWidget {
  Q_OBJECT

 public:
  // Takes a view's mouse events first while installed: answering true means the view does
  // nothing else with the event.
  class Mouse_handler {
   public:
    virtual ~Mouse_handler() = default;
    virtual bool handle(QMouseEvent* event, Model_RM_widget* view) = 0;
  };
  // Shared by every view of every model; whoever installs one clears it before it dies.
  static Mouse_handler* press_handler;
  static Mouse_handler* release_handler;
  static Mouse_handler* double_click_handler;
  static Mouse_handler* move_handler;

  // The scene may be one made before the view (see OpenRMWidget).
  Model_RM_widget(Model& model, QWidget* parent = nullptr, std::shared_ptr<OpenRM_scene> scene = nullptr);
  ~Model_RM_widget() override;

  Model& model() const { return *model_; }
  // Gives the level to every atom's visuals, in every view of the model.
  void set_level_of_detail(int level) override;

  struct Shift {
    double shift[3];
    float A[3], U[3], L[3], T[3];
  };
  // A mouse displacement in pixels as a displacement in model coordinates: along the line of sight
  // when exactly Shift is held, else in the screen plane.
  Shift mouse_shift_to_model(QMouseEvent* event, int dx, int dy) const;

  // The sphere that fit_to_screen shows: the atoms' mean position and their box's diagonal plus
  // 5 Å; false for a model without atoms.
  static bool fitting_sphere(const Model& model, double centre[3], double& size);

 public slots:
  void fit_to_screen();
  void pick(int x, int y);
  void right_X_view(const QV::Angle_unit& angle);
  void left_X_view(const QV::Angle_unit& angle);
  void right_Y_view(const QV::Angle_unit& angle);
  void left_Y_view(const QV::Angle_unit& angle);
  void right_Z_view(const QV::Angle_unit& angle);
  void left_Z_view(const QV::Angle_unit& angle);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintGL() override;

 private:
  // The scene visual of the node under the window point and whether it is an atom ("Atom") or a
  // bond ("Bond"); the pick result is kept in the given slot.
  void* picked_visual(RMpick*& slot, int x, int y, bool& is_atom);
  void turn_selected(const double shift[3], const float toward_viewer[3]);
  void move_selected(const double by[3]);

  Model* model_;
  RMpick* left_pick_ = nullptr;
  RMpick* right_pick_ = nullptr;
  float shift_sum_[3] = {0, 0, 0};
};

}  // namespace QV

#endif
