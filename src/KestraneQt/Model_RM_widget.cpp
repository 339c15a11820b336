/*
 * Shows a model in an OpenRM 3D view and turns mouse and keys into view and model changes. Each
 * mouse event first goes to a static hook if one is set, and the widget's own handling runs only
 * when that hook declines. A right click toggles the picked atom or bond and a left click reports
 * it. A right-button drag turns the selected molecules at once, or, with Shift or Ctrl, adds up a
 * shift that the next paintGL applies.
 */
#include "Model_RM_widget.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Selected_atoms.h"
#include "Failure_report.h"
#include "Geometry/Vector_3D_impl.h"
#include "Measures/Angle_unit.h"
#include "Measures/Mass_center.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Selection.h"
#include "Render/OpenRM_atom.h"
#include "Render/OpenRM_bond.h"
#include "Render/OpenRM_scene.h"
#include "rm/rm.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace QV {

Model_RM_widget::Mouse_handler* Model_RM_widget::press_handler = nullptr;
Model_RM_widget::Mouse_handler* Model_RM_widget::release_handler = nullptr;
Model_RM_widget::Mouse_handler* Model_RM_widget::double_click_handler = nullptr;
Model_RM_widget::Mouse_handler* Model_RM_widget::move_handler = nullptr;

namespace {

// A null hook counts as declined, so the caller goes on with its own handling.
bool hooked(Model_RM_widget::Mouse_handler* handler, QMouseEvent* event, Model_RM_widget* view) {
  return handler != nullptr && handler->handle(event, view);
}

// Every distinct molecule that holds one of the atoms, in the order of their first atom.
std::vector<Molecule*> molecules_of(Atom_group& atoms) {
  // Atoms with no molecule are skipped, so turns and moves never reach them.
  std::vector<Molecule*> molecules;
  std::set<Molecule*> seen;
  for (int i = 0; i < atoms.atom_count(); ++i) {
    Molecule* m = atoms.atom(i).kit().molecule();
    if (m && seen.insert(m).second) molecules.push_back(m);
  }
  return molecules;
}

}  // namespace

Model_RM_widget::Model_RM_widget(Model& model, QWidget* parent, std::shared_ptr<OpenRM_scene> scene)
    : OpenRMWidget(parent, std::move(scene)), model_(&model) {
  setAutoFillBackground(false);
  level_of_detail_ready = true;
}

Model_RM_widget::~Model_RM_widget() {
  // Each slot holds the last pick made by that button; picked_visual replaces it, and the
  // destructor frees what remains.
  if (left_pick_) rmPickDelete(left_pick_);
  if (right_pick_) rmPickDelete(right_pick_);
}

void Model_RM_widget::set_level_of_detail(int level) {
  if (pipe()) rmPipeSetDisplayListEnable(pipe(), RM_FALSE);
  for (int i = 0; i < model_->atom_count(); ++i) model_->atom(i).kit().visuals().set_drawing_mode(level);
}

void Model_RM_widget::fit_to_screen() {
  double centre[3], size;
  if (fitting_sphere(*model_, centre, size)) fit(centre[0], centre[1], centre[2], size);
}

bool Model_RM_widget::fitting_sphere(const Model& model, double centre[3], double& size) {
  const int n = model.atom_count();
  if (n == 0) return false;
  double sum[3] = {0, 0, 0}, low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i) {
    const Atom& a = model.atom(i);
    const double p[3] = {a.x(), a.y(), a.z()};
    for (int k = 0; k < 3; ++k) {
      sum[k] += p[k];
      low[k] = i == 0 ? p[k] : std::min(low[k], p[k]);
      high[k] = i == 0 ? p[k] : std::max(high[k], p[k]);
    }
  }
  const double dx = high[0] - low[0], dy = high[1] - low[1], dz = high[2] - low[2];
  // The centre is the mean position, not the middle of the box: atoms at x 0, 0 and 6 give 2, not
  // 3.
  for (int k = 0; k < 3; ++k) centre[k] = sum[k] / n;
  // The box diagonal plus a margin of 5: atoms at (0,0,0) and (3,4,0) give a diagonal of 5 and a
  // size of 10; a single atom gives 5.
  size = std::sqrt(dx * dx + dy * dy + dz * dz) + 5;
  return true;
}

void* Model_RM_widget::picked_visual(RMpick*& slot, int x, int y, bool& is_atom) {
  // The slot's previous pick is freed first; the new one stays until the next call or the
  // destructor.
  if (slot) rmPickDelete(slot);
  slot = nullptr;
  if (!pipe() || !scene()) return nullptr;
  slot = rmFramePick(pipe(), root(), x, y);
  RMnode* node = slot ? rmPickedNode(slot) : nullptr;
  if (!node) return nullptr;
  char* name = rmNodeGetName(node);
  // Only nodes named Atom or Bond count, and is_atom is set only when something is returned.
  const bool atom = name && std::strcmp(name, "Atom") == 0;
  const bool bond = name && std::strcmp(name, "Bond") == 0;
  std::free(name);
  if (!atom && !bond) return nullptr;
  is_atom = atom;
  return rmNodeGetClientData(node);
}

void Model_RM_widget::pick(int x, int y) {
  bool is_atom = false;
  void* visual = picked_visual(left_pick_, x, y, is_atom);
  if (!visual) return;
  Selection& selection = model_->kit().selection();
  // A left click reports the atom or bond to the selection rather than toggling it; toggling is
  // the right click's job.
  if (is_atom)
    selection.report_atom(static_cast<OpenRM_atom*>(visual)->kit().atom());
  else
    selection.report_bond(static_cast<OpenRM_bond*>(visual)->kit().bond());
}

void Model_RM_widget::right_X_view(const Angle_unit& angle) {
  Angle_unit negative;
  // Left about X turns by the positive angle, whereas for Y and Z the right turn is the positive
  // one; angle.value is taken as radians.
  negative.set_value(-angle.value, "rad");
  left_X_view(negative);
}

void Model_RM_widget::left_X_view(const Angle_unit& angle) {
  if (scene()) scene()->turn(0, angle.value);
  updateGL();
}

void Model_RM_widget::right_Y_view(const Angle_unit& angle) {
  if (scene()) scene()->turn(1, angle.value);
  updateGL();
}

void Model_RM_widget::left_Y_view(const Angle_unit& angle) {
  Angle_unit negative;
  negative.set_value(-angle.value, "rad");
  right_Y_view(negative);
}

void Model_RM_widget::right_Z_view(const Angle_unit& angle) {
  if (scene()) scene()->turn(2, angle.value);
  updateGL();
}

void Model_RM_widget::left_Z_view(const Angle_unit& angle) {
  Angle_unit negative;
  negative.set_value(-angle.value, "rad");
  right_Z_view(negative);
}

void Model_RM_widget::mousePressEvent(QMouseEvent* event) {
  try {
    if (hooked(press_handler, event, this)) return;
    OpenRMWidget::mousePressEvent(event);
    // With both buttons down, any pending Shift or Ctrl drag shift is discarded before paintGL can
    // apply it.
    if (event->buttons() == (Qt::LeftButton | Qt::RightButton)) std::fill(shift_sum_, shift_sum_ + 3, 0.0f);
  } catch (...) {
    report_failure_to_user("Pressing a mouse button in a 3D view");
  }
}

void Model_RM_widget::mouseReleaseEvent(QMouseEvent* event) {
  try {
    if (hooked(release_handler, event, this)) return;
    QWidget::mouseReleaseEvent(event);
    // A shift gathered during the drag and not yet painted is dropped on release.
    std::fill(shift_sum_, shift_sum_ + 3, 0.0f);
    const int x = event->x(), y = event->y();
    // A click is press and release closer than 20 pixels in |dx|+|dy|: from (100,100) to (110,105)
    // is 15, a click; to (112,110) is 22.
    if (std::abs(press_x - x) + std::abs(press_y - y) >= 20) return;  // a drag, not a click
    if (event->button() == Qt::RightButton) {
      bool is_atom = false;
      void* visual = picked_visual(right_pick_, x, y, is_atom);
      if (!visual) return;
      Selection& selection = model_->kit().selection();
      if (is_atom) {
        Atom& atom = static_cast<OpenRM_atom*>(visual)->kit().atom();
        selection.select_atom(atom, !atom.kit().is_selected());
      } else {
        Bond& bond = static_cast<OpenRM_bond*>(visual)->kit().bond();
        selection.select_bond(bond, !bond.kit().is_selected());
      }
    } else if (event->button() == Qt::LeftButton) {
      pick(x, y);
    }
  } catch (...) {
    report_failure_to_user("Releasing a mouse button in a 3D view");
  }
}

void Model_RM_widget::mouseDoubleClickEvent(QMouseEvent* event) {
  try {
    if (hooked(double_click_handler, event, this)) return;
    OpenRMWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::RightButton) model_->kit().selection().invert();
  } catch (...) {
    report_failure_to_user("Double-clicking in a 3D view");
  }
}

void Model_RM_widget::mouseMoveEvent(QMouseEvent* event) {
  try {
    if (hooked(move_handler, event, this)) return;
    // Anything but the right button alone, such as left or both buttons, goes to the base view.
    if (event->buttons() != Qt::RightButton) {
      OpenRMWidget::mouseMoveEvent(event);
      return;
    }
    // The shift is the mouse's step since the last event, mapped into model space by the scene.
    const Shift s = mouse_shift_to_model(event, event->x() - last_x, event->y() - last_y);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Exactly Shift or exactly Control only adds up the shift for paintGL; any other modifiers
    // turn the molecules at once.
    if (modifiers == Qt::ShiftModifier || modifiers == Qt::ControlModifier) {
      for (int k = 0; k < 3; ++k) shift_sum_[k] += static_cast<float>(s.shift[k]);
    } else {
      turn_selected(s.shift, s.A);
    }
    last_x = event->x();
    last_y = event->y();
    updateGL();
  } catch (...) {
    report_failure_to_user("Moving the mouse in a 3D view");
  }
}

// The molecules of the selected atoms turn about their mass centre, the axis across the mouse's
// way and the line of sight. A move without displacement has no axis: nothing turns. Atoms
// without mass (a selection of dummies) turn about their geometric centre.
void Model_RM_widget::turn_selected(const double shift[3], const float toward_viewer[3]) {
  RMvertex3D s = {static_cast<float>(shift[0]), static_cast<float>(shift[1]), static_cast<float>(shift[2])};
  const RMvertex3D a = {toward_viewer[0], toward_viewer[1], toward_viewer[2]};
  RMvertex3D axis;
  // The axis is shift × toward_viewer; its length before normalising sets the angle at 0.1 per
  // unit: shift (2,0,0) with (0,0,1) gives axis (0,-2,0), length 2, angle 0.2.
  rmVertex3DCross(&s, &a, &axis);
  double length = 0;
  // A failed normalisation or zero length, as from a drag along the line of sight, turns nothing.
  if (rmVertex3DMagNormalize(&axis, &length) != RM_CHILL || !(length > 0)) return;
  const double angle = 0.1 * length;

  Selected_atoms selected(*model_);
  if (selected.atom_count() == 0) return;
  Point_3D_impl centre(0, 0, 0);
  double mass = 0;
  Mass_center(selected).calculate(centre, &mass);
  if (!(mass > 0)) {
    double sum[3] = {0, 0, 0};
    for (int i = 0; i < selected.atom_count(); ++i) {
      sum[0] += selected.atom(i).x();
      sum[1] += selected.atom(i).y();
      sum[2] += selected.atom(i).z();
    }
    const int n = selected.atom_count();
    centre = Point_3D_impl(sum[0] / n, sum[1] / n, sum[2] / n);
  }
  // Every molecule uses the same centre and axis, so together they turn as one body.
  const Vector_3D_impl to_origin(-centre.x(), -centre.y(), -centre.z()), back(centre.x(), centre.y(), centre.z());
  const Vector_3D_impl turn_axis(axis.x, axis.y, axis.z);
  // Whole molecules turn, their unselected atoms included.
  for (Molecule* molecule : molecules_of(selected)) {
    molecule->move(to_origin);
    molecule->rotate(turn_axis, angle);
    molecule->move(back);
  }
  // The panels that show the model's numbers hear of the move as of any other.
  model_->kit().notify(Model_event::moved);
}

void Model_RM_widget::move_selected(const double by[3]) {
  Selected_atoms selected(*model_);
  const Vector_3D_impl v(by[0], by[1], by[2]);
  const std::vector<Molecule*> molecules = molecules_of(selected);
  for (Molecule* molecule : molecules) molecule->move(v);
  if (!molecules.empty()) model_->kit().notify(Model_event::moved);
}

void Model_RM_widget::keyPressEvent(QKeyEvent* event) {
  try {
    // Space fits the model into view and Escape clears the selection; other keys are not passed
    // on.
    if (event->key() == Qt::Key_Space)
      fit_to_screen();
    else if (event->key() == Qt::Key_Escape)
      model_->kit().selection().deselect_all();
  } catch (...) {
    report_failure_to_user("A key in a 3D view");
  }
}

void Model_RM_widget::paintGL() {
  try {
    // Shift or Ctrl drags are gathered by mouseMoveEvent and applied here, negated, once per
    // frame.
    if (shift_sum_[0] != 0 || shift_sum_[1] != 0 || shift_sum_[2] != 0) {
      const double by[3] = {-shift_sum_[0], -shift_sum_[1], -shift_sum_[2]};
      // Cleared before the move, so a failing move is not repeated on the next paint.
      std::fill(shift_sum_, shift_sum_ + 3, 0.0f);
      move_selected(by);
    }
  } catch (...) {
    report_failure_to_user("Moving the selected molecules");
  }
  // The base paint runs even when the move failed.
  OpenRMWidget::paintGL();
}

Model_RM_widget::Shift Model_RM_widget::mouse_shift_to_model(QMouseEvent* event, int dx, int dy) const {
  Shift out{};
  // Without a scene every field stays zero, and a zero shift turns and moves nothing.
  if (!scene()) return out;
  const OpenRM_scene::Shift s = scene()->mouse_shift_to_model(dx, dy, event->modifiers() == Qt::ShiftModifier);
  std::copy(s.shift, s.shift + 3, out.shift);
  const RMvertex3D* from[4] = {&s.toward_viewer, &s.screen_up, &s.screen_left, &s.translation};
  float* to[4] = {out.A, out.U, out.L, out.T};
  for (int i = 0; i < 4; ++i) {
    to[i][0] = from[i]->x;
    to[i][1] = from[i]->y;
    to[i][2] = from[i]->z;
  }
  return out;
}

}  // namespace QV
