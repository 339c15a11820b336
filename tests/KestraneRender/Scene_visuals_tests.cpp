#include "Render/OpenRM_atom.h"
#include "Render/OpenRM_bond.h"
#include "Render/OpenRM_scene.h"
#include "Render/State_colour.h"
#include "rm/rm_scene_data.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Order.h"
#include "Model/View_atom_type_manager.h"
#include "Model/Visual_style.h"
#include "support/Bonded_atoms.h"
#include "support/Flaw_description.h"
#include "support/Scene_drawing.h"
#include "support/Shipped_display_types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using QV::OpenRM_atom;
using QV::OpenRM_bond;
using QV::Visual_style;

bool hangs_under(RMnode* parent, RMnode* child) {
  for (int i = 0; i < rmNodeGetNumChildren(parent); ++i)
    if (rmNodeGetIthChild(parent, i) == child) return true;
  return false;
}

std::string name_of(const RMnode* node) {
  char* name = rmNodeGetName(node);
  std::string s = name ? name : "";
  std::free(name);
  return s;
}

// A scene with its "Object" node; atoms and bonds get one scene visual each, cloned from a
// prototype visual as the new-model service makes them. The scene goes before the atoms (the
// fixture's members are deleted first), as a view goes before its model's atoms.
class Scene_visuals : public km_test::Bonded_atoms {
 protected:
  Scene_visuals() { km_test::load_shipped_display_types(); }

  OpenRM_atom& drawn(QV::Atom& a) {
    OpenRM_atom prototype(a.kit(), scene, nullptr);
    a.kit().add_visual(prototype.clone(a.kit()));
    return static_cast<OpenRM_atom&>(a.kit().visuals().at(a.kit().visuals().size() - 1));
  }
  OpenRM_bond& drawn(QV::Bond& b) {
    OpenRM_bond prototype(b.kit(), scene, nullptr);
    b.kit().add_visual(prototype.clone(b.kit()));
    return static_cast<OpenRM_bond&>(b.kit().visuals().at(b.kit().visuals().size() - 1));
  }
  std::shared_ptr<QV::OpenRM_scene> scene = std::make_shared<QV::OpenRM_scene>(200, 200);
};

TEST_F(Scene_visuals, a_prototype_visual_has_no_node_and_its_clone_hangs_an_atom_node_carrying_itself) {
  QV::Atom& carbon = atom("C", 1, 2, 3);
  OpenRM_atom prototype(carbon.kit(), scene, nullptr);
  EXPECT_EQ(nullptr, prototype.node());
  prototype.set_style(Visual_style(2));  // nothing to draw yet
  prototype.show(false);
  prototype.show(true);
  EXPECT_EQ(0, rmNodeGetNumChildren(scene->object()));

  OpenRM_atom& visual = drawn(carbon);
  ASSERT_NE(nullptr, visual.node());
  EXPECT_EQ("Atom", name_of(visual.node()));
  EXPECT_EQ(&visual, rmNodeGetClientData(visual.node()));
  EXPECT_TRUE(hangs_under(scene->object(), visual.node()));
  EXPECT_EQ(RM_SPHERES_512, rmPrimitiveGetModelFlag(visual.sphere()));
  int n = 0;
  const RMvertex3D* v = nullptr;
  ASSERT_EQ(RM_CHILL, rmPrimitiveGetVertex3D(visual.sphere(), &n, &v));
  ASSERT_EQ(1, n);
  EXPECT_FLOAT_EQ(1, v[0].x);
  EXPECT_FLOAT_EQ(3, v[0].z);
}

TEST_F(Scene_visuals, a_clone_takes_the_style_of_the_visual_it_was_cloned_from) {
  QV::Atom& carbon = atom("C");
  OpenRM_atom prototype(carbon.kit(), scene, nullptr);
  prototype.set_style(Visual_style(3));
  std::unique_ptr<QV::Visual_atom> clone(prototype.clone(carbon.kit()));
  auto& visual = static_cast<OpenRM_atom&>(*clone);
  EXPECT_EQ(3, visual.style().style());
  EXPECT_EQ(nullptr, visual.attached_node());
  EXPECT_FALSE(hangs_under(scene->object(), visual.node()));
}

TEST_F(Scene_visuals, wire_frame_takes_the_atom_out_of_the_scene_and_cpk_brings_it_back) {
  OpenRM_atom& visual = drawn(atom("O"));
  visual.set_style(Visual_style(3));
  EXPECT_FALSE(hangs_under(scene->object(), visual.node()));
  visual.set_style(Visual_style(0));
  EXPECT_TRUE(hangs_under(scene->object(), visual.node()));
  EXPECT_EQ(1, rmNodeGetNumChildren(scene->object()));
}

TEST_F(Scene_visuals, hiding_and_showing_restores_the_last_style_even_one_set_while_hidden) {
  OpenRM_atom& visual = drawn(atom("N"));
  visual.set_style(Visual_style(2));
  visual.show(false);
  EXPECT_FALSE(visual.is_shown());
  EXPECT_FALSE(hangs_under(scene->object(), visual.node()));
  visual.show(true);
  EXPECT_TRUE(hangs_under(scene->object(), visual.node()));
  EXPECT_EQ(2, visual.style().style());

  visual.show(false);
  visual.set_style(Visual_style(3));  // taken silently while hidden
  EXPECT_NO_THROW(visual.show(true));
  EXPECT_TRUE(visual.is_shown());
  EXPECT_FALSE(hangs_under(scene->object(), visual.node()));
}

TEST_F(Scene_visuals, the_level_of_detail_picks_the_sphere_tessellation) {
  OpenRM_atom& visual = drawn(atom("C"));
  const struct {
    int level, flag;
  } cases[] = {{0, RM_SPHERES_8}, {1, RM_SPHERES_32}, {2, RM_SPHERES_128}, {11, RM_SPHERES_512}, {-1, RM_SPHERES_512}};
  for (const auto& c : cases) {
    visual.set_drawing_mode(c.level);
    EXPECT_EQ(c.flag, rmPrimitiveGetModelFlag(visual.sphere())) << c.level;
  }
}

TEST_F(Scene_visuals, deleting_a_visual_takes_its_node_out_of_the_scene) {
  QV::Atom& a = atom("C");
  QV::Atom& b = atom("C", 1.5);
  drawn(a);
  drawn(b);
  EXPECT_EQ(2, rmNodeGetNumChildren(scene->object()));
  std::unique_ptr<QV::Visual_atom> alone(static_cast<QV::Visual_atom&>(a.kit().visuals().at(0)).clone(a.kit()));
  EXPECT_EQ(3, rmNodeGetNumChildren(scene->object()));
  alone.reset();
  EXPECT_EQ(2, rmNodeGetNumChildren(scene->object()));
}

TEST_F(Scene_visuals, visuals_outliving_their_view_let_go_of_their_nodes_without_touching_it) {
  QV::Atom& a = atom("C");
  QV::Atom& b = atom("H", 1.1);
  drawn(a);
  drawn(b);
  drawn(bond(a, b)).set_style(Visual_style(1));
  EXPECT_EQ(3, rmNodeGetNumChildren(scene->object()));
  scene.reset();  // the atoms and the bond are deleted after the view; the sanitizer run checks
}

TEST_F(Scene_visuals, each_style_hangs_its_own_bond_node_and_cpk_none) {
  QV::Atom& a = atom("C");
  QV::Atom& b = atom("C", 1.5);
  OpenRM_bond& visual = drawn(bond(a, b));
  EXPECT_EQ(nullptr, visual.attached_node());  // CPK: no bond
  EXPECT_EQ(0, rmNodeGetNumChildren(scene->object()));
  for (int style = 1; style <= 4; ++style) {
    visual.set_style(Visual_style(style));
    ASSERT_NE(nullptr, visual.attached_node());
    EXPECT_EQ(visual.node_of_style(style), visual.attached_node());
    EXPECT_EQ("Bond", name_of(visual.attached_node()));
    EXPECT_EQ(&visual, rmNodeGetClientData(visual.attached_node()));
    EXPECT_EQ(1, rmNodeGetNumChildren(scene->object())) << style;
  }
  visual.set_style(Visual_style(1));
  visual.set_style(Visual_style(2));
  EXPECT_FALSE(hangs_under(scene->object(), visual.node_of_style(1)));
  EXPECT_TRUE(hangs_under(scene->object(), visual.node_of_style(2)));
  EXPECT_EQ("Unknown visual type    @ OpenRM_bond::set_type",
            km_test::flaw_description([&] { visual.set_style(Visual_style(7)); }));
}

// Renewing a drawing in the style it has leaves its node where it hangs: the scene's structure
// stays, so the view keeps its buffers and sends only what changed, by any route that renews
// drawings (a step of a run renews every atom and bond). A new style still takes the node down or
// hangs another.
TEST_F(Scene_visuals, renewing_a_drawing_in_its_own_style_leaves_the_scene_structure_as_it_was) {
  QV::Atom& a = atom("C", 0, 0, 0);
  QV::Atom& b = atom("O", 1.2, 0, 0);
  OpenRM_atom& sphere = drawn(a);
  OpenRM_atom& other = drawn(b);
  OpenRM_bond& stick = drawn(bond(a, b));
  for (int style = 0; style <= 4; ++style) {
    SCOPED_TRACE(style);
    for (auto* v : {&sphere, &other}) v->set_style(Visual_style(style));
    stick.set_style(Visual_style(style));
    const struct {
      const char* what;
      std::function<void()> renew;
    } cases[] = {
        {"atom renew", [&] { sphere.renew(); }},
        {"atom style again", [&] { sphere.set_style(Visual_style(style)); }},
        {"atom shown again", [&] { sphere.show(true); }},
        {"bond renew", [&] { stick.renew(); }},
        {"bond style again", [&] { stick.set_style(Visual_style(style)); }},
        {"bond shown again", [&] { stick.show(true); }},
        // The routes that renew every drawing: a minimisation's shown step (geometry), the end of
        // a run or a file read (the whole drawing), a dynamics step's notice, an atom dragged.
        {"step shown", [&] {
           a.kit().visuals().renew_geometry();
           stick.kit().visuals().renew_geometry();
         }},
        {"all renewed", [&] {
           a.kit().visuals().renew();
           stick.kit().visuals().renew();
         }},
        {"dynamics step", [&] { a.notify(); }},
        {"atom dragged", [&] { a.move_to(QV::Point_3D_impl(0.1, 0.2, 0.0), false); }},
    };
    for (const auto& c : cases) {
      const std::uint64_t before = rm_structure_stamp();
      const std::vector<RMnode*> hung = {sphere.attached_node(), stick.attached_node()};
      c.renew();
      EXPECT_EQ(rm_structure_stamp(), before) << c.what;
      EXPECT_EQ(sphere.attached_node(), hung[0]) << c.what;
      EXPECT_EQ(stick.attached_node(), hung[1]) << c.what;
      for (RMnode* n : hung)
        if (n) {
          EXPECT_TRUE(hangs_under(scene->object(), n)) << c.what;
        }
    }
  }
  // The stamp does tell a change: wire frame takes the atom down, CPK the bond.
  std::uint64_t before = rm_structure_stamp();
  sphere.set_style(Visual_style(3));
  EXPECT_NE(rm_structure_stamp(), before);
  before = rm_structure_stamp();
  stick.set_style(Visual_style(0));
  EXPECT_NE(rm_structure_stamp(), before);
  EXPECT_EQ(nullptr, stick.attached_node());
}

TEST_F(Scene_visuals, bond_geometry_is_one_segment_or_two_halves_by_style) {
  QV::Atom& a = atom("C", 0, 0, 0);
  QV::Atom& b = atom("C", 2, 0, 0);
  OpenRM_bond& visual = drawn(bond(a, b));
  const struct {
    int style, vertices;
  } cases[] = {{1, 4}, {2, 2}, {3, 2}, {4, 4}};
  for (const auto& c : cases) {
    visual.set_style(Visual_style(c.style));
    int n = 0;
    const RMvertex3D* v = nullptr;
    rmPrimitiveGetVertex3D(rmNodeGetPrimitive(visual.attached_node(), 0), &n, &v);
    ASSERT_EQ(c.vertices, n) << c.style;
    EXPECT_FLOAT_EQ(0, v[0].x);
    EXPECT_FLOAT_EQ(2, v[n - 1].x);
    if (n == 4) { EXPECT_FLOAT_EQ(1, v[1].x); }
  }
}

TEST_F(Scene_visuals, wire_frame_line_width_and_stipple_follow_the_bond_order) {
  struct Case {
    const char* other;
    QV::Order::Value order;
    int width;
    RMenum style;
  } const cases[] = {{"H", QV::Order::Single, RM_LINEWIDTH_1, RM_LINES_SOLID},
                     {"C", QV::Order::Single, RM_LINEWIDTH_2, RM_LINES_SOLID},
                     {"C", QV::Order::Double, RM_LINEWIDTH_4, RM_LINES_SOLID},
                     {"C", QV::Order::Triple, RM_LINEWIDTH_5, RM_LINES_SOLID},
                     {"C", QV::Order::Aromatic, RM_LINEWIDTH_2, RM_LINES_DOTTED},
                     {"C", QV::Order::Dummy, RM_LINEWIDTH_1, RM_LINES_DOTTED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.other) + " " + std::to_string(c.order));
    QV::Bond& b = bond(atom("C"), atom(c.other, 1.2));
    b.set_order(c.order);
    OpenRM_bond& visual = drawn(b);
    visual.set_style(Visual_style(3));  // its line is made when first shown
    RMenum width = 0, style = 0;
    rmNodeGetLineWidth(visual.node_of_style(3), &width);
    rmNodeGetLineStyle(visual.node_of_style(3), &style);
    EXPECT_EQ(c.width, width);
    EXPECT_EQ(c.style, style);
  }
}

TEST_F(Scene_visuals, a_bond_without_two_atoms_gets_no_node) {
  QV::Bond& b = bond(atom("C"), atom("C", 1.5));
  OpenRM_bond prototype(b.kit(), scene, nullptr);
  // The prototype bond of a model holds no atoms; its clone draws nothing.
  std::unique_ptr<QV::Bond> lone(b.clone());
  ASSERT_NE(2, lone->atom_count());
  std::unique_ptr<QV::Visual_bond> visual(prototype.clone(lone->kit()));
  visual->set_style(Visual_style(2));
  EXPECT_EQ(nullptr, static_cast<OpenRM_bond&>(*visual).attached_node());
  EXPECT_EQ(0, rmNodeGetNumChildren(scene->object()));
}

// Two carbons 4 apart on the x axis, bonded, fitted into a 200 x 200 window: the view's centre
// lies between them and each atom's centre 40 pixels to its side.
TEST_F(Scene_visuals, picking_finds_the_nearest_atom_or_bond_node_under_a_window_point) {
  QV::Atom& left = atom("C", -2, 0, 0);
  QV::Atom& right = atom("C", 2, 0, 0);
  OpenRM_atom& left_visual = drawn(left);
  OpenRM_atom& right_visual = drawn(right);
  OpenRM_bond& bond_visual = drawn(bond(left, right));
  scene->fit(0, 0, 0, 10);
  RMpipe* pipe = rmPipeNew(RM_PIPE_GLX);
  ASSERT_NE(nullptr, pipe);
  rmPipeSetWindowSize(pipe, 200, 200);
  auto picked = [&](int x, int y) -> void* {
    RMpick* pick = rmFramePick(pipe, scene->root(), x, y);
    if (!pick) return nullptr;
    void* data = rmNodeGetClientData(rmPickedNode(pick));
    rmPickDelete(pick);
    return data;
  };
  EXPECT_EQ(&right_visual, picked(140, 100));
  EXPECT_EQ(&left_visual, picked(60, 100));
  EXPECT_EQ(nullptr, picked(100, 100));  // CPK: no bond between the spheres
  EXPECT_EQ(nullptr, picked(140, 20));
  for (QV::Atom* a : {&left, &right}) a->kit().visuals().set_style(Visual_style(2));
  bond_visual.set_style(Visual_style(2));
  EXPECT_EQ(&bond_visual, picked(100, 100));
  EXPECT_EQ(&right_visual, picked(140, 100));
  // Turned half a turn about y, the left atom is drawn on the right.
  scene->turn(1, M_PI);
  EXPECT_EQ(&left_visual, picked(140, 100));
  rmPipeDelete(pipe);
}

TEST(Scene_colours, frozen_then_selected_then_picked_change_the_colour_in_that_order) {
  const RMcolor4D type = {0.2f, 0.4f, 0.6f, 0.7f};
  const struct {
    bool frozen, selected, picked;
    float r, g, b;
  } cases[] = {{false, false, false, 0.2f, 0.4f, 0.6f},
               {true, false, false, 0.85f, 0.99f, 1.0f},
               {false, true, false, 0.12f, 0.1f, 0.36f},
               {false, false, true, 0.5f, 0.6f, 0.6f},
               {true, true, true, 0.655f, 0.52375f, 0.6f}};
  for (const auto& c : cases) {
    const RMcolor4D out = QV::state_colour(type, c.frozen, c.selected, c.picked);
    EXPECT_FLOAT_EQ(c.r, out.r);
    EXPECT_FLOAT_EQ(c.g, out.g);
    EXPECT_FLOAT_EQ(c.b, out.b);
    EXPECT_FLOAT_EQ(0.7f, out.a);  // alpha stays
  }
}

}  // namespace

// The side view of a model window sleeps until it is opened. Its visuals keep every change made
// meanwhile and, woken, draw exactly what the visuals of the awake view draw after the same
// changes; until then they build no node at all.
TEST_F(Scene_visuals, visuals_of_a_sleeping_scene_build_nothing_and_woken_draw_what_awake_ones_draw) {
  auto sleeping = std::make_shared<QV::OpenRM_scene>(200, 200);
  sleeping->sleep();
  std::vector<QV::Atom*> atoms;
  const char* elements[] = {"C", "O", "N", "H", "C", "C"};
  for (int i = 0; i < 6; ++i) atoms.push_back(&atom(elements[i], 1.4 * i, 0.3 * i, 0));
  std::vector<QV::Bond*> bonds;
  for (int i = 0; i + 1 < 6; ++i) bonds.push_back(&bond(*atoms[i], *atoms[i + 1]));
  // Both views through the prototypes, as a new model window's, the awake one first.
  OpenRM_atom atom_prototype(atoms[0]->kit(), scene, nullptr), sleeping_atom(atoms[0]->kit(), sleeping, nullptr);
  OpenRM_bond bond_prototype(bonds[0]->kit(), scene, nullptr), sleeping_bond(bonds[0]->kit(), sleeping, nullptr);
  for (QV::Atom* a : atoms) {
    a->kit().add_visual(atom_prototype.clone(a->kit()));
    a->kit().add_visual(sleeping_atom.clone(a->kit()));
  }
  for (QV::Bond* b : bonds) {
    b->kit().add_visual(bond_prototype.clone(b->kit()));
    b->kit().add_visual(sleeping_bond.clone(b->kit()));
  }
  auto atom_in = [](QV::Atom* a, int view) -> OpenRM_atom& {
    return static_cast<OpenRM_atom&>(a->kit().visuals().at(view));
  };
  auto bond_in = [](QV::Bond* b, int view) -> OpenRM_bond& {
    return static_cast<OpenRM_bond&>(b->kit().visuals().at(view));
  };
  // Changes through both views, as menus, panels and readers make them.
  for (QV::Atom* a : atoms) a->kit().visuals().set_style(Visual_style(Visual_style::Ball_and_stick));
  for (QV::Bond* b : bonds) b->kit().visuals().set_style(Visual_style(Visual_style::Ball_and_stick));
  atoms[1]->kit().visuals().set_colour(0, 200, 40);
  atoms[2]->kit().set_selected(true);
  atoms[3]->kit().visuals().show(false);
  atoms[4]->kit().visuals().set_style(Visual_style(Visual_style::Wire_frame));
  atoms[4]->kit().visuals().show(false);  // a Wire Frame atom hangs nothing: it stays shown
  atoms[0]->set_position(-1, 2, 0.5);
  atoms[0]->kit().visuals().renew_geometry();
  bonds[0]->kit().visuals().renew_geometry();
  for (QV::Atom* a : atoms) a->kit().visuals().set_drawing_mode(1);
  bonds[1]->kit().visuals().set_style(Visual_style(Visual_style::Stick));
  bonds[2]->kit().visuals().show(false);
  bonds[3]->kit().visuals().set_style(Visual_style(Visual_style::Wire_frame));
  bonds[4]->kit().visuals().set_style(Visual_style(Visual_style::CPK));
  bonds[4]->kit().visuals().show(false);  // nothing hangs in CPK: it stays shown

  EXPECT_EQ(0, rmNodeGetNumChildren(sleeping->object()));
  for (QV::Atom* a : atoms) EXPECT_EQ(nullptr, atom_in(a, 1).node());
  for (QV::Bond* b : bonds)
    for (int style = 0; style < 5; ++style) EXPECT_EQ(nullptr, bond_in(b, 1).node_of_style(style));

  sleeping->wake(nullptr);
  EXPECT_EQ(rmNodeGetNumChildren(scene->object()), rmNodeGetNumChildren(sleeping->object()));
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    SCOPED_TRACE("atom " + std::to_string(i));
    const OpenRM_atom &awake = atom_in(atoms[i], 0), &woken = atom_in(atoms[i], 1);
    EXPECT_EQ(awake.is_shown(), woken.is_shown());
    EXPECT_EQ(awake.style().style(), woken.style().style());
    ASSERT_NE(nullptr, woken.node());
    EXPECT_EQ(hangs_under(scene->object(), awake.node()), hangs_under(sleeping->object(), woken.node()));
    EXPECT_TRUE(km_test::same_drawing(awake.node(), woken.node()));
  }
  for (std::size_t i = 0; i < bonds.size(); ++i) {
    SCOPED_TRACE("bond " + std::to_string(i));
    const OpenRM_bond &awake = bond_in(bonds[i], 0), &woken = bond_in(bonds[i], 1);
    EXPECT_EQ(awake.is_shown(), woken.is_shown());
    const RMnode* drawn_awake = awake.node_of_style(awake.style().style());
    const RMnode* drawn_woken = woken.node_of_style(woken.style().style());
    EXPECT_EQ(hangs_under(scene->object(), const_cast<RMnode*>(drawn_awake)),
              hangs_under(sleeping->object(), const_cast<RMnode*>(drawn_woken)));
    EXPECT_TRUE(km_test::same_drawing(drawn_awake, drawn_woken));
  }
  // Awake now: an atom made from the prototype is drawn at once.
  QV::Atom& late = atom("S", 0, 3, 0);
  late.kit().add_visual(sleeping_atom.clone(late.kit()));
  const auto& visual = static_cast<const OpenRM_atom&>(late.kit().visuals().at(0));
  EXPECT_TRUE(hangs_under(sleeping->object(), visual.node()));
}

// A bond holds a node for each style it has been shown in, and none in CPK.
TEST_F(Scene_visuals, a_bond_makes_the_node_of_a_style_when_first_shown_in_it) {
  OpenRM_bond& visual = drawn(bond(atom("C"), atom("C", 1.5)));
  for (int style = 0; style < 5; ++style) EXPECT_EQ(nullptr, visual.node_of_style(style));
  visual.set_style(Visual_style(Visual_style::Stick));
  RMnode* stick = visual.node_of_style(Visual_style::Stick);
  ASSERT_NE(nullptr, stick);
  for (int style : {Visual_style::Ball_and_stick, Visual_style::Wire_frame, Visual_style::Wire_frame_CPK})
    EXPECT_EQ(nullptr, visual.node_of_style(style)) << style;
  visual.set_style(Visual_style(Visual_style::Wire_frame));
  visual.set_style(Visual_style(Visual_style::Stick));
  EXPECT_EQ(stick, visual.node_of_style(Visual_style::Stick));  // kept, not made again
  EXPECT_EQ(1, rmNodeGetNumChildren(scene->object()));
}
