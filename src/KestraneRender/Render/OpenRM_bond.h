#ifndef QV_RENDER_OPENRM_BOND_H
#define QV_RENDER_OPENRM_BOND_H

#include "Atom_groups/Visual_bond.h"
#include "Model/Visual_style.h"
#include "Render/OpenRM_scene.h"
#include "memory/Block_pool.h"

#include <QPointer>

#include <memory>

class QWidget;
struct RMnode;
struct RMprimitive;

namespace QV {

// One bond in one 3D view: a node "Bond" per way of drawing it (Wire Frame line, Wire Frame CPK
// half lines, Stick half cylinders, Ball and Stick cylinder), of which the one of the current
// style hangs under the view's "Object" node (none in CPK). A node is made the first time its
// style is shown, so a bond drawn in one style holds one node (none in CPK). Each node carries
// this visual as client data for picking. A model's bond prototype makes none. The visual owns
// its nodes and deletes them, never detaching from a deleted view. A bond that does not hold
// exactly two atoms gets no node attached and no geometry.
//
// While its scene sleeps (a view not made yet) a visual keeps style, colour and whether it is
// shown, and makes its node only when the scene wakes.
// Pooled: a scene holds one per bond.
class OpenRM_bond : public Visual_bond, private OpenRM_scene::Sleeper {
  QV_POOLED(OpenRM_bond)

 public:
  // The scene is the view's; the visual hangs its node under the scene's "Object" node while
  // the scene lives and asks the widget for repaints while it lives.
  OpenRM_bond(Bond_kit& kit, std::weak_ptr<OpenRM_scene> scene, QWidget* widget);
  // Never throws: a failure to let go of a node is logged.
  ~OpenRM_bond() override;
  OpenRM_bond(const OpenRM_bond&) = delete;
  OpenRM_bond& operator=(const OpenRM_bond&) = delete;

  Visual_bond* clone(Bond_kit& kit) const override;
  const Bond_kit& kit() const override { return *kit_; }
  Bond_kit& kit() override { return *kit_; }
  void show(bool on) override;
  // The style's colours, then frozen, selected and picked, on the attached drawing.
  void renew_view() override;
  void renew_geometry() override;
  void update() override;
  // Prepares the drawings made so far (colours, line widths and stipples, radii), re-applies the
  // style.
  void renew() override;
  void set_colour(int red, int green, int blue) override;
  void set_style(const Visual_style& style) override;

  bool is_shown() const { return shown_; }
  const Visual_style& style() const { return style_; }
  RMnode* attached_node() const { return attached_; }
  // The drawing of a style number 0-4 (null for CPK, for a prototype's visual and for a style
  // not shown yet).
  RMnode* node_of_style(int style) const;

 private:
  enum { wireframe, wireframe_CPK, stick, ball_and_stick, node_count };
  void wake(QWidget* widget) override;
  bool has_two_atoms() const;
  // The drawing of a style (CPK: none, node_count).
  static int drawing_of(int style);
  // The drawing's node, made and prepared on first use.
  RMnode* made_node(int drawing);
  void prepare();
  void prepare(int drawing);
  void attach(const char* where);
  void detach();
  // The view's "Object" node, or null once the view's scene is gone.
  RMnode* parent() const;

  Bond_kit* kit_;
  RMnode* attached_ = nullptr;
  std::weak_ptr<OpenRM_scene> scene_;
  QPointer<QWidget> widget_;
  bool shown_ = true;
  bool drawn_ = false;  // a bond's visual (a prototype's draws nothing)
  bool sleeping_ = false;  // drawn, but its scene sleeps
  Visual_style style_{Visual_style::CPK};
  RMnode* nodes_[node_count] = {};
  RMprimitive* primitives_[node_count] = {};
};

}  // namespace QV

#endif
