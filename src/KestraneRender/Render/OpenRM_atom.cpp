/*
 * Draws one atom in one view as a single OpenRM sphere. build makes the node and sphere, and
 * set_style decides whether the node hangs under the scene's Object node. renew_geometry and
 * renew_view copy the position and the state colour into the sphere, and update asks for a
 * repaint. The fields shown_, attached_, node_ and sphere_ are shared by these methods. attached_
 * is either node_ or null, and it is null in Wire Frame.
 */
#include "Render/OpenRM_atom.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Render/OpenRM_scene.h"
#include "Render/State_colour.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"
#include "rm/rm.h"

#include <QWidget>

#include <memory>

namespace QV {

OpenRM_atom::OpenRM_atom(Atom_kit& kit, std::weak_ptr<OpenRM_scene> scene, QWidget* widget)
    : kit_(&kit), scene_(std::move(scene)), widget_(widget), sphere_flag_(RM_SPHERES_512) {
  // The visual registers as a sleeper only while its scene lives.
  if (const std::shared_ptr<OpenRM_scene> s = scene_.lock()) s->add_sleeper(*this);
}

RMnode* OpenRM_atom::parent() const {
  const std::shared_ptr<OpenRM_scene> scene = scene_.lock();
  return scene ? scene->object() : nullptr;
}

OpenRM_atom::~OpenRM_atom() {
  // A visual without a node owns nothing; it only leaves the scene's sleeper list if it is still
  // waiting.
  if (!node_) {
    if (waiting())
      if (const std::shared_ptr<OpenRM_scene> s = scene_.lock()) s->forget_sleeper(*this);
    return;
  }
  // A destructor must not throw, so every failure is caught, and even the logging is guarded.
  try {
    // Taken down before deletion; when the scene is gone, parent() is null and detach does
    // nothing.
    detach();
    attached_ = nullptr;
    shown_ = false;
    if (rmNodeDelete(node_) != RM_CHILL) log_record("rmNodeDelete    @ OpenRM_atom::~OpenRM_atom");
    node_ = nullptr;
    sphere_ = nullptr;
    // The repaint lets the view drop the deleted sphere.
    update();
  } catch (...) {
    try {
      log_record("A scene atom could not be taken out of its view    @ OpenRM_atom::~OpenRM_atom");
    } catch (...) {
    }
  }
}

Visual_atom* OpenRM_atom::clone(Atom_kit& kit) const {
  // If build throws, the unique_ptr deletes the half-made copy.
  std::unique_ptr<OpenRM_atom> copy(new OpenRM_atom(kit, scene_, widget_.data()));
  copy->drawn_ = true;
  copy->style_ = style_;
  const std::shared_ptr<OpenRM_scene> scene = scene_.lock();
  // A scene that has gone counts as awake here, so the node is built anyway.
  if (!scene || !scene->asleep()) copy->build();
  return copy.release();
}

void OpenRM_atom::build() {
  const Visual_style style = style_;
  sphere_ = rmPrimitiveNew(RM_SPHERES);
  if (!sphere_) QV_FLAW("rmPrimitiveNew @ OpenRM_atom::clone");
  node_ = rmNodeNew("Atom", RM_RENDERPASS_3D, RM_RENDERPASS_OPAQUE);
  if (!node_) {
    rmPrimitiveDelete(sphere_);
    sphere_ = nullptr;
    QV_FLAW("rmNodeNew @ OpenRM_atom::clone");
  }
  // The level of detail chosen earlier, even while asleep, is applied to the new sphere.
  rmPrimitiveSetModelFlag(sphere_, sphere_flag_);
  if (rmNodeAddPrimitive(node_, sphere_) == RM_WHACKED) {
    rmPrimitiveDelete(sphere_);
    sphere_ = nullptr;
    QV_FLAW("rmNodeAddPrimitive @ OpenRM_atom::clone");
  }
  // The node carries this visual, which is how picking finds the atom.
  if (rmNodeSetClientData(node_, this, nullptr) == RM_WHACKED) QV_FLAW("rmNodeSetClientData @ OpenRM_atom::clone");
  // The plain colour comes first; set_style then applies the radius, the position and the state
  // colour through renew_view.
  plain_colour();
  set_style(style);
}

void OpenRM_atom::wake(QWidget* widget) {
  widget_ = widget;
  // A prototype draws nothing and a built atom needs nothing more, so both return here.
  if (!drawn_ || node_) return;
  const bool shown = shown_;
  // shown_ is forced to true so that set_style inside build hangs the node; it is hidden again
  // below if it was hidden.
  shown_ = true;
  build();
  // Hidden while asleep: taken out again, as show(false) would have done.
  if (!shown) show(false);
}

void OpenRM_atom::plain_colour() {
  if (!sphere_) return;
  const Visual_style::Colour c = style_.atom_color(kit_->atom());
  const RMcolor4D colour = {c.red, c.green, c.blue, c.alpha};
  rmPrimitiveSetColor4D(sphere_, 1, &colour, RM_COPY_DATA, nullptr);
}

void OpenRM_atom::attach() {
  RMnode* const object = parent();
  if (!attached_ || !object) return;
  // A node already under Object is not added a second time.
  if (rmNodeGetParent(attached_) == object) return;
  if (rmNodeAddChild(object, attached_) == RM_WHACKED) QV_FLAW("rmNodeAddChild    @ OpenRM_atom::set_type");
}

void OpenRM_atom::detach() {
  RMnode* const object = parent();
  if (attached_ && object) rmNodeRemoveChild(object, attached_);
}

void OpenRM_atom::set_style(const Visual_style& style) {
  style_ = style;
  if (!shown_ || !node_) return;
  // A node that stays is left where it hangs: taking it down and up again changes the scene's
  // structure, and the view then makes all its buffers anew at the next frame.
  RMnode* const wanted = style_.style() != Visual_style::Wire_frame ? node_ : nullptr;
  // From CPK to Ball and stick the node stays put; to Wire Frame it is taken down and attached_
  // becomes null.
  if (wanted != attached_) {
    detach();
    attached_ = wanted;
  }
  const float radius = style_.radius(kit_->atom());
  rmPrimitiveSetRadii(sphere_, 1, &radius, RM_COPY_DATA, nullptr);
  // Does nothing when attached_ is null, as it is in Wire Frame.
  attach();
  renew_geometry();
  renew_view();
}

void OpenRM_atom::renew_view() {
  if (!sphere_) return;
  const Visual_style::Colour c = style_.atom_color(kit_->atom());
  const RMcolor4D colour =
      state_colour({c.red, c.green, c.blue, c.alpha}, kit_->is_frozen(), kit_->is_selected(), kit_->is_picked());
  rmPrimitiveSetColor4D(sphere_, 1, &colour, RM_COPY_DATA, nullptr);
  update();
}

void OpenRM_atom::renew_geometry() {
  if (!sphere_) return;
  const Atom& atom = kit_->atom();
  const RMvertex3D position = {static_cast<float>(atom.x()), static_cast<float>(atom.y()), static_cast<float>(atom.z())};
  rmPrimitiveSetVertex3D(sphere_, 1, &position, RM_COPY_DATA, nullptr);
  update();
}

void OpenRM_atom::update() {
  OpenRM_scene::ask_repaint(scene_, widget_.data());
}

void OpenRM_atom::renew() {
  plain_colour();
  set_style(style_);
  update();
}

void OpenRM_atom::show(bool on) {
  // drawn_ without node_ means the atom is asleep.
  if (drawn_ && !node_) {
    // Asleep: only what show would leave behind once awake (a Wire Frame atom hangs nothing, so
    // it can not be hidden).
    if (on || style_.style() != Visual_style::Wire_frame) shown_ = on;
    return;
  }
  if (on && !shown_) {
    // Only a node that exists is hung up: a prototype's visual or a Wire Frame atom has none.
    attach();
    shown_ = true;
    renew();
  } else if (!on && shown_ && attached_) {
    detach();
    shown_ = false;
    renew();
  }
}

void OpenRM_atom::set_colour(int red, int green, int blue) {
  // Each 0-255 channel becomes 0-1; for example 255, 128, 0 becomes 1.0, 0.502, 0.0.
  style_.set_color(red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f, true);
  renew_view();
}

void OpenRM_atom::set_drawing_mode(int level) {
  // Level 3, or any level such as -1 that is not 0, 1 or 2, gives 512.
  sphere_flag_ = level == 0 ? RM_SPHERES_8 : level == 1 ? RM_SPHERES_32 : level == 2 ? RM_SPHERES_128 : RM_SPHERES_512;
  if (sphere_) rmPrimitiveSetModelFlag(sphere_, sphere_flag_);
}

}  // namespace QV
