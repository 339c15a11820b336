/*
 * Draws one bond in one view with up to four nodes, one per drawing: wire frame, CPK wire frame,
 * stick, and ball and stick. made_node builds a drawing's node the first time a style needs it and
 * keeps it, so switching back reuses it. At most one node hangs under Object, recorded in
 * attached_, and CPK hangs none. prepare sets each drawing's widths, line style, radii and base
 * colours, renew_geometry writes the end points, and renew_view writes the state colours. The flag
 * sleeping_ marks a clone made while its scene slept, and wake clears it. A bond without exactly
 * two atoms draws nothing.
 */
#include "Render/OpenRM_bond.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Order.h"
#include "Render/OpenRM_scene.h"
#include "Render/State_colour.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"
#include "rm/rm.h"

#include <QWidget>

#include <memory>

namespace QV {

namespace {

// Indexed by drawing like nodes_; used only in log messages.
const char* const node_names[] = {"wireframe_node_", "wireframe_CPK_node_", "stick_node_", "ball_and_stick_node_"};

RMcolor4D rm_colour(const Visual_style::Colour& c) { return {c.red, c.green, c.blue, c.alpha}; }

void set_colours(RMprimitive* p, const RMcolor4D* colours, int n) {
  rmPrimitiveSetColor4D(p, n, colours, RM_COPY_DATA, nullptr);
}

// Both ends get the same radius; n is 1 for a single cylinder and 2 for two.
void set_radii(RMprimitive* p, float radius, int n) {
  const float radii[2] = {radius, radius};
  rmPrimitiveSetRadii(p, n, radii, RM_COPY_DATA, nullptr);
}

// Assumes consecutive width enumerators: 4 pixels gives RM_LINEWIDTH_1 plus 3.
RMenum line_width(int pixels) { return RM_LINEWIDTH_1 + (pixels - 1); }

bool is_hydrogen(const Atom& atom) { return atom.element() == Element("H"); }

// Scales the colour channels and leaves alpha unchanged.
void scale_rgb(RMcolor4D& c, float k) {
  c.r *= k;
  c.g *= k;
  c.b *= k;
}

}  // namespace

OpenRM_bond::OpenRM_bond(Bond_kit& kit, std::weak_ptr<OpenRM_scene> scene, QWidget* widget)
    : kit_(&kit), scene_(std::move(scene)), widget_(widget) {
  if (const std::shared_ptr<OpenRM_scene> s = scene_.lock()) s->add_sleeper(*this);
}

RMnode* OpenRM_bond::parent() const {
  const std::shared_ptr<OpenRM_scene> scene = scene_.lock();
  return scene ? scene->object() : nullptr;
}

// The sleeper entry is dropped before anything else, even when no node was ever made.
OpenRM_bond::~OpenRM_bond() {
  if (waiting())
    if (const std::shared_ptr<OpenRM_scene> s = scene_.lock()) s->forget_sleeper(*this);
  bool any = false;
  for (RMnode* node : nodes_) any = any || node;
  if (!any) return;
  try {
    // A hidden bond is already detached, so only a shown one is taken down.
    if (shown_) detach();
    attached_ = nullptr;
    for (int i = 0; i < node_count; ++i) {
      // Each existing node is deleted, and a failure is logged under its drawing's name.
      if (nodes_[i] && rmNodeDelete(nodes_[i]) != RM_CHILL)
        log_record(Text("rmNodeDelete (") + node_names[i] + ")    @ OpenRM_bond::~OpenRM_bond");
      nodes_[i] = nullptr;
      primitives_[i] = nullptr;
    }
    shown_ = false;
    update();
  } catch (...) {
    try {
      log_record("A scene bond could not be taken out of its view    @ OpenRM_bond::~OpenRM_bond");
    } catch (...) {
    }
  }
}

Visual_bond* OpenRM_bond::clone(Bond_kit& kit) const {
  std::unique_ptr<OpenRM_bond> copy(new OpenRM_bond(kit, scene_, widget_.data()));
  copy->drawn_ = true;
  copy->style_ = style_;
  const std::shared_ptr<OpenRM_scene> scene = scene_.lock();
  // Only a live scene that sleeps makes the copy sleep. A gone scene lets set_style run, but with
  // a null parent nothing is hung.
  copy->sleeping_ = scene && scene->asleep();
  // set_style makes the node of the current drawing and hangs it.
  if (!copy->sleeping_) copy->set_style(style_);
  return copy.release();
}

void OpenRM_bond::wake(QWidget* widget) {
  widget_ = widget;
  // A prototype or an awake bond has nothing to catch up on.
  if (!sleeping_) return;
  sleeping_ = false;
  const bool shown = shown_;
  shown_ = true;
  set_style(style_);
  // Hidden while asleep: taken out again, as show(false) would have done.
  if (!shown) show(false);
}

bool OpenRM_bond::has_two_atoms() const { return kit_->bond().atom_count() == 2; }

// CPK, and any style not listed, maps to node_count, which means no node.
int OpenRM_bond::drawing_of(int style) {
  switch (style) {
    case Visual_style::Stick: return stick;
    case Visual_style::Ball_and_stick: return ball_and_stick;
    case Visual_style::Wire_frame: return wireframe;
    case Visual_style::Wire_frame_CPK: return wireframe_CPK;
    default: return node_count;
  }
}

RMnode* OpenRM_bond::node_of_style(int style) const {
  const int drawing = drawing_of(style);
  return drawing < node_count ? nodes_[drawing] : nullptr;
}

// Lines serve the two wire drawings and 32-sided cylinders the other two. prepare gives a new node
// its look at once.
RMnode* OpenRM_bond::made_node(int i) {
  if (nodes_[i]) return nodes_[i];
  const bool line = i == wireframe || i == wireframe_CPK;
  RMprimitive* primitive = rmPrimitiveNew(line ? RM_LINES : RM_CYLINDERS);
  if (!primitive) QV_FLAW("rmPrimitiveNew @ OpenRM_bond::clone");
  RMnode* node = rmNodeNew("Bond", RM_RENDERPASS_3D, RM_RENDERPASS_OPAQUE);
  if (!node) {
    rmPrimitiveDelete(primitive);
    QV_FLAW("rmNodeNew @ OpenRM_bond::clone");
  }
  // Stored before the later steps, so the destructor deletes this node even if one of them throws.
  nodes_[i] = node;
  if (!line) rmPrimitiveSetModelFlag(primitive, RM_CYLINDERS_32);
  if (rmNodeAddPrimitive(node, primitive) == RM_WHACKED) {
    rmPrimitiveDelete(primitive);
    QV_FLAW("rmNodeAddPrimitive @ OpenRM_bond::clone");
  }
  primitives_[i] = primitive;
  if (rmNodeSetClientData(node, this, nullptr) == RM_WHACKED) QV_FLAW("rmNodeSetClientData @ OpenRM_bond::clone");
  prepare(i);
  return node;
}

void OpenRM_bond::prepare() {
  for (int i = 0; i < node_count; ++i)
    if (nodes_[i]) prepare(i);
}

void OpenRM_bond::prepare(int i) {
  // A bond without two atoms has no ends to colour or size.
  if (!has_two_atoms()) return;
  const Bond& bond = kit_->bond();
  Order order;
  bond.order(order);
  const bool hydrogen = is_hydrogen(bond.atom(0)) || is_hydrogen(bond.atom(1));
  Visual_style::Colour end_1, end_2;
  switch (i) {
    case wireframe: {
      const RMcolor4D wire = rm_colour(Visual_style(Visual_style::Wire_frame).first_end_color(bond));
      set_colours(primitives_[wireframe], &wire, 1);
      RMnode* line = nodes_[wireframe];
      // Single bonds are 2 pixels wide, or 1 with a hydrogen, and solid. Double bonds are 4 and
      // triple bonds 5, both solid. Aromatic bonds are 2 and dummy bonds 1, both dotted. A bond
      // between two backbone atoms is then reset to 3 pixels, so a backbone double bond ends up 3
      // pixels wide and solid.
      if (order == Order::Single) {
        rmNodeSetLineWidth(line, line_width(hydrogen ? 1 : 2));
        rmNodeSetLineStyle(line, RM_LINES_SOLID);
      } else if (order == Order::Double || order == Order::Triple) {
        rmNodeSetLineWidth(line, line_width(order == Order::Double ? 4 : 5));
        rmNodeSetLineStyle(line, RM_LINES_SOLID);
      } else if (order == Order::Aromatic || order == Order::Dummy) {
        rmNodeSetLineWidth(line, line_width(order == Order::Aromatic ? 2 : 1));
        rmNodeSetLineStyle(line, RM_LINES_DOTTED);
      }
      if (bond.both_backbone()) rmNodeSetLineWidth(line, line_width(3));
      break;
    }
    case wireframe_CPK: {
      Visual_style(Visual_style::Wire_frame_CPK).color(bond, end_1, end_2);
      const RMcolor4D halves[2] = {rm_colour(end_1), rm_colour(end_2)};
      set_colours(primitives_[wireframe_CPK], halves, 2);
      // The CPK wire is thin, 1 pixel, for a hydrogen or a dummy bond, and 2 pixels otherwise.
      rmNodeSetLineWidth(nodes_[wireframe_CPK], line_width(hydrogen || order == Order::Dummy ? 1 : 2));
      break;
    }
    case stick: {
      Visual_style(Visual_style::Stick).color(bond, end_1, end_2);
      const RMcolor4D sticks[2] = {rm_colour(end_1), rm_colour(end_2)};
      set_colours(primitives_[stick], sticks, 2);
      // Dummy sticks have radius 0.1 against 0.3 for the rest; the same holds for ball and stick
      // below.
      set_radii(primitives_[stick], order == Order::Dummy ? 0.1f : 0.3f, 2);
      break;
    }
    case ball_and_stick: {
      // Ball and stick draws one cylinder in one colour, so it gets one colour and one radius.
      const RMcolor4D ball = rm_colour(Visual_style(Visual_style::Ball_and_stick).first_end_color(bond));
      set_colours(primitives_[ball_and_stick], &ball, 1);
      set_radii(primitives_[ball_and_stick], order == Order::Dummy ? 0.1f : 0.3f, 1);
      break;
    }
  }
}

void OpenRM_bond::attach(const char* where) {
  RMnode* const object = parent();
  if (!attached_ || !object) return;
  if (rmNodeGetParent(attached_) == object) return;
  if (rmNodeAddChild(object, attached_) == RM_WHACKED) QV_FLAW(Text("rmNodeAddChild    @ ") + where);
}

void OpenRM_bond::detach() {
  RMnode* const object = parent();
  if (attached_ && object) rmNodeRemoveChild(object, attached_);
}

void OpenRM_bond::set_style(const Visual_style& style) {
  style_ = style;
  // The style is kept even when it cannot be applied now, so wake or show can apply it later.
  if (!shown_ || !drawn_ || sleeping_ || !has_two_atoms()) return;
  if (style_.style() < 0 || style_.style() > 4) QV_FLAW("Unknown visual type    @ OpenRM_bond::set_type");
  // The node of the same drawing stays where it hangs (see OpenRM_atom::set_style).
  const int drawing = drawing_of(style_.style());
  // made_node builds the drawing's node on its first use.
  RMnode* const wanted = drawing < node_count ? made_node(drawing) : nullptr;
  if (wanted != attached_) {
    detach();
    attached_ = wanted;
  }
  attach("OpenRM_bond::set_type");
  renew_geometry();
  renew_view();
}

void OpenRM_bond::renew_geometry() {
  if (!attached_ || !has_two_atoms()) return;
  const Bond& bond = kit_->bond();
  const Atom &a = bond.atom(0), &b = bond.atom(1);
  const RMvertex3D p = {static_cast<float>(a.x()), static_cast<float>(a.y()), static_cast<float>(a.z())};
  const RMvertex3D q = {static_cast<float>(b.x()), static_cast<float>(b.y()), static_cast<float>(b.z())};
  const RMvertex3D m = {(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2};
  // The two-coloured drawings split at the midpoint. For p=(0,0,0) and q=(2,0,0), m=(1,0,0),
  // giving the segments 0 to 1 and 1 to 2, one coloured for each end.
  const RMvertex3D whole[2] = {p, q}, halves[4] = {p, m, m, q};
  const RMvertex3D zero[4] = {};
  if (attached_ == nodes_[wireframe]) {
    rmPrimitiveSetVertex3D(primitives_[wireframe], 2, whole, RM_COPY_DATA, nullptr);
    // Lines get zero normals, one for each vertex.
    rmPrimitiveSetNormal3D(primitives_[wireframe], 2, zero, RM_COPY_DATA, nullptr);
  } else if (attached_ == nodes_[ball_and_stick]) {
    rmPrimitiveSetVertex3D(primitives_[ball_and_stick], 2, whole, RM_COPY_DATA, nullptr);
  } else if (attached_ == nodes_[wireframe_CPK]) {
    rmPrimitiveSetVertex3D(primitives_[wireframe_CPK], 4, halves, RM_COPY_DATA, nullptr);
    rmPrimitiveSetNormal3D(primitives_[wireframe_CPK], 4, zero, RM_COPY_DATA, nullptr);
  } else if (attached_ == nodes_[stick]) {
    rmPrimitiveSetVertex3D(primitives_[stick], 4, halves, RM_COPY_DATA, nullptr);
  }
  update();
}

void OpenRM_bond::renew_view() {
  if (!drawn_ || sleeping_ || !has_two_atoms()) return;
  const int drawing = drawing_of(style_.style());
  // CPK passes this check with node_count and only reaches the break below.
  if (drawing < node_count && !primitives_[drawing]) return;  // not shown in this style yet
  Visual_style::Colour end_1, end_2;
  style_.color(kit_->bond(), end_1, end_2);
  RMcolor4D ends[2] = {rm_colour(end_1), rm_colour(end_2)};
  // The frozen colour needs both atoms frozen.
  for (RMcolor4D& c : ends) c = state_colour(c, kit_->both_atoms_frozen(), kit_->is_selected(), kit_->is_picked());
  switch (style_.style()) {
    case Visual_style::CPK: break;
    case Visual_style::Stick: set_colours(primitives_[stick], ends, 2); break;
    case Visual_style::Ball_and_stick: set_colours(primitives_[ball_and_stick], ends, 1); break;
    case Visual_style::Wire_frame:
      // Wire colours are brightened by 3.5, or 3 for CPK wire, on RGB only; for example, 0.2
      // becomes 0.7 here.
      for (RMcolor4D& c : ends) scale_rgb(c, 3.5f);
      set_colours(primitives_[wireframe], ends, 1);
      break;
    case Visual_style::Wire_frame_CPK:
      for (RMcolor4D& c : ends) scale_rgb(c, 3.0f);
      set_colours(primitives_[wireframe_CPK], ends, 2);
      break;
    default: QV_FLAW("Unknown visual type    @ OpenRM_bond::renew_view");
  }
  update();
}

void OpenRM_bond::update() {
  OpenRM_scene::ask_repaint(scene_, widget_.data());
}

void OpenRM_bond::renew() {
  prepare();
  set_style(style_);
  update();
}

void OpenRM_bond::show(bool on) {
  if (sleeping_) {
    // Only what show would leave behind once awake (a bond in CPK hangs nothing, so it can not
    // be hidden).
    if (on || (style_.style() != Visual_style::CPK && has_two_atoms())) shown_ = on;
    return;
  }
  if (on && !shown_) {
    attach("OpenRM_bond::show");
    shown_ = true;
    renew();
  } else if (!on && shown_ && attached_) {
    detach();
    shown_ = false;
    renew();
  }
}

void OpenRM_bond::set_colour(int red, int green, int blue) {
  style_.set_color(red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f, true);
  renew_view();
}

}  // namespace QV
