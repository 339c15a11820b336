#ifndef QV_RENDER_OPENRM_BOND_H
#define QV_RENDER_OPENRM_BOND_H

#include "Atom_groups/Visual_bond.h"
#include "Model/Visual_style.h"

#include <QPointer>

#include <memory>

class QWidget;
struct RMnode;
struct RMprimitive;

namespace QV {

class OpenRM_scene;

// One bond in one 3D view: four nodes "Bond", one per way of drawing it (Wire Frame line, Wire
// Frame CPK half lines, Stick half cylinders, Ball and Stick cylinder), of which the one of the
// current style hangs under the view's "Object" node (none in CPK). Each node carries this visual
// as client data for picking. Made without nodes for a model's bond prototype; clone() makes
// them. The visual owns its four nodes and deletes them, never detaching from a deleted view.
// A bond that does not hold exactly two atoms gets no node attached and no geometry.
class OpenRM_bond : public Visual_bond {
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
  // Prepares all four drawings (colours, line widths and stipples, radii), re-applies the style.
  void renew() override;
  void set_colour(int red, int green, int blue) override;
  void set_style(const Visual_style& style) override;

  bool is_shown() const { return shown_; }
  const Visual_style& style() const { return style_; }
  RMnode* attached_node() const { return attached_; }
  // The drawing of a style number 0-4 (null for CPK and for a prototype's visual).
  RMnode* node_of_style(int style) const;

 private:
  enum { wireframe, wireframe_CPK, stick, ball_and_stick, node_count };
  bool has_two_atoms() const;
  void prepare();
  void attach(const char* where);
  void detach();
  // The view's "Object" node, or null once the view's scene is gone.
  RMnode* parent() const;

  Bond_kit* kit_;
  RMnode* attached_ = nullptr;
  std::weak_ptr<OpenRM_scene> scene_;
  QPointer<QWidget> widget_;
  bool shown_ = true;
  Visual_style style_{Visual_style::CPK};
  RMnode* nodes_[node_count] = {};
  RMprimitive* primitives_[node_count] = {};
};

}  // namespace QV

#endif
