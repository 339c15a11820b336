#ifndef KESTRANE_PANEL_FREE_DRAWING_H
#define KESTRANE_PANEL_FREE_DRAWING_H

#include "Atom/Element.h"
#include "Atom_groups/Order.h"
#include "Dynamic_singleton.h"
#include "Model_RM_widget.h"
#include "Panel.h"
#include "ui_Panel_free_drawing.h"

class QListWidgetItem;
class QMouseEvent;

namespace QV {

class Atom;
class Model;

// The "Draw" page of the right tab area. While it exists it takes every 3D view's mouse first:
// with exactly Shift+Ctrl and the left button the user draws atoms and bonds of the panel's
// element, charge and order into the view's model; any other left press only clears the picked
// atoms. It also replaces the current model by a kernel, removes its hydrogens and completes it
// with hydrogens placed from the methane and water kernels.
class Panel_free_drawing : public Panel, public Ui_Panel_free_drawing, public Dynamic_singleton<Panel_free_drawing> {
  Q_OBJECT

 public:
  Panel_free_drawing();
  ~Panel_free_drawing() override;

  Element element;
  Order bond_order;

  // The four view hooks point at this panel's handlers, or at nothing.
  void install_mouse_handlers();
  static void remove_mouse_handlers();

  // The mouse behaviours; each answers whether the view must leave the event alone.
  bool press_event(QMouseEvent* event, Model_RM_widget* view);
  bool release_event(QMouseEvent* event, Model_RM_widget* view);
  bool move_event(QMouseEvent* event, Model_RM_widget* view);
  bool double_click_event(QMouseEvent* event, Model_RM_widget* view);

  struct Sight {
    double p[3];  // the point under the cursor in the plane through the camera's look-at point
    float d[3];   // the unit direction toward the viewer
  };
  static Sight cursor_point(QMouseEvent* event, Model_RM_widget* view);
  // The first atom in model order, the moving atom left out, within 0.5 A of the sight line.
  Atom* atom_on_sight_line(Model& model, const Sight& sight) const;

  // The sum of the bond weights (aromatic 1.5, double 2, triple 3, others 1) plus 0.6, truncated.
  static int valence(const Atom& atom);
  // Gives the atom its n missing hydrogens when its case is one the kernels serve, then detects
  // the model's molecules.
  void add_hydrogens(Atom& atom, int n);

  // Whether a drawing gesture is under way (for the views' owners and tests).
  bool drawing() const { return anchor_ != nullptr; }

 public slots:
  void set_C(bool on);
  void set_O(bool on);
  void set_N(bool on);
  void set_H(bool on);
  void set_element(QListWidgetItem* item);
  void set_bond_order(const QString& text);
  void CH4_kernel();
  void H2O_kernel();
  void NH3_kernel();
  void H2S_kernel();
  void C2H4_kernel();
  void HCHO_kernel();
  void Furan_kernel();
  void Benzene_kernel();
  void remove_hydrogen();
  void add_hydrogen();

 private:
  class Mouse_press : public Model_RM_widget::Mouse_handler {
    bool handle(QMouseEvent* event, Model_RM_widget* view) override;
  };
  class Mouse_release : public Model_RM_widget::Mouse_handler {
    bool handle(QMouseEvent* event, Model_RM_widget* view) override;
  };
  class Mouse_double_click : public Model_RM_widget::Mouse_handler {
    bool handle(QMouseEvent* event, Model_RM_widget* view) override;
  };
  class Mouse_move : public Model_RM_widget::Mouse_handler {
    bool handle(QMouseEvent* event, Model_RM_widget* view) override;
  };

  void pick_letter(const Element& chosen, bool on);
  void load_kernel(const char* file);
  void grow_from_atom(Model& model);
  void start_in_space(Model& model, QMouseEvent* event, Model_RM_widget* view);
  void reorder_picked_bond(Model& model);
  Atom& new_atom(Model& model);
  // The gesture's atoms, or nothing when its model or one of them is gone since the press.
  bool gesture_alive();
  void end_gesture();
  static void show_ball_and_stick(Model& model);

  Atom* anchor_ = nullptr;
  Atom* moving_atom_ = nullptr;
  Model* gesture_model_ = nullptr;
  Mouse_press mouse_press_;
  Mouse_release mouse_release_;
  Mouse_double_click mouse_double_click_;
  Mouse_move mouse_move_;
};

}  // namespace QV

#endif
