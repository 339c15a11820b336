#ifndef QV_RENDER_OPENRM_ATOM_H
#define QV_RENDER_OPENRM_ATOM_H

#include "Atom/Visual_atom.h"
#include "Model/Visual_style.h"
#include "Render/OpenRM_scene.h"
#include "memory/Block_pool.h"

#include <QPointer>

#include <memory>

class QWidget;
struct RMnode;
struct RMprimitive;

namespace QV {

// One atom in one 3D view: a node "Atom" carrying one sphere, hung under the view's "Object"
// node while shown in a style that draws spheres (every style but Wire Frame). The node carries
// this visual as client data, which is how picking finds the atom.
//
// Made without node for a model's atom prototype (it only hands parent, view and style on to
// its clones); clone() makes the node. The visual owns its node and deletes it; when its view
// has gone first (the view's tree is deleted before the model's atoms), the node is only deleted,
// never detached from the dead parent.
//
// While its scene sleeps (a view not made yet) a visual keeps style, colour, level and whether it
// is shown, and builds its node only when the scene wakes.
// Pooled: a scene holds one per atom.
class OpenRM_atom : public Visual_atom, private OpenRM_scene::Sleeper {
  QV_POOLED(OpenRM_atom)

 public:
  // The scene is the view's; the visual hangs its node under the scene's "Object" node while
  // the scene lives and asks the widget for repaints while it lives.
  OpenRM_atom(Atom_kit& kit, std::weak_ptr<OpenRM_scene> scene, QWidget* widget);
  // Never throws: a failure to let go of the node is logged.
  ~OpenRM_atom() override;
  OpenRM_atom(const OpenRM_atom&) = delete;
  OpenRM_atom& operator=(const OpenRM_atom&) = delete;

  const Atom_kit& kit() const override { return *kit_; }
  Atom_kit& kit() override { return *kit_; }
  void show(bool on) override;
  Visual_atom* clone(Atom_kit& kit) const override;
  // An own colour, 0-255 each.
  void set_colour(int red, int green, int blue) override;
  // Sphere tessellation from the view's level of detail: 0, 1, 2 give 8, 32, 128 triangles,
  // anything else 512. No repaint.
  void set_drawing_mode(int level) override;
  // The style's colour, then frozen, selected and picked in that order.
  void renew_view() override;
  void renew_geometry() override;
  void update() override;
  void renew() override;
  void set_style(const Visual_style& style) override;

  bool is_shown() const { return shown_; }
  const Visual_style& style() const override { return style_; }
  // Whether this visual draws in the view of that scene.
  bool is_in(const OpenRM_scene* scene) const { return scene && scene_.lock().get() == scene; }
  RMnode* node() const { return node_; }
  // The node hung under the parent, or null.
  RMnode* attached_node() const { return attached_; }
  RMprimitive* sphere() const { return sphere_; }

 private:
  void wake(QWidget* widget) override;
  // Makes the node and sphere and applies the visual's state to them.
  void build();
  void plain_colour();
  void attach();
  void detach();
  // The view's "Object" node, or null once the view's scene is gone.
  RMnode* parent() const;

  Atom_kit* kit_;
  RMnode* attached_ = nullptr;
  std::weak_ptr<OpenRM_scene> scene_;
  QPointer<QWidget> widget_;
  bool shown_ = true;
  bool drawn_ = false;  // an atom's visual (a prototype's draws nothing)
  int sphere_flag_;
  Visual_style style_{Visual_style::CPK};
  RMnode* node_ = nullptr;
  RMprimitive* sphere_ = nullptr;
};

}  // namespace QV

#endif
