/*
 * Registers View menu entries that each call one Module_view member through a command template,
 * and applies a display style to the current model in one of its views. view_index picks the view
 * by checking which of the first atom's first two visuals belongs to the scene of the model
 * window's focused view. set_style uses that index into the visual lists of the prototypes, atoms
 * and bonds. The constructor hands view_index to Module_select so that selection uses the same
 * index.
 */
#include "Module_view.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Controller/Shell_commands.h"
#include "Factory/Prototype_repository.h"
#include "Main_window.h"
#include "Model/Model.h"
#include "Model/Visual_bond_composite.h"
#include "Model/Visual_style.h"
#include "Model_RM_widget.h"
#include "Model_RM_window.h"
#include "Module_edit.h"
#include "Project/Project.h"
#include "Render/OpenRM_atom.h"
#include "Util/Flaw.h"

namespace QV {

namespace {

// The message of every Flaw that view_index throws.
const char* const no_view = "@ Module_view::view_index";

// Null when the current sub-window's widget is not a model window.
Model_RM_window* current_model_window() {
  return dynamic_cast<Model_RM_window*>(Main_window::instance().current_window_widget());
}

// True only when the kit has a visual at i, that visual is an OpenRM_atom, and it belongs to the
// view's scene. Too few visuals give false before at() is reached.
bool draws_in(Atom_kit& kit, int i, const Model_RM_widget& view) {
  if (kit.visuals().size() <= i) return false;
  auto* visual = dynamic_cast<const OpenRM_atom*>(&kit.visuals().at(i));
  return visual && visual->is_in(view.scene().get());
}

}  // namespace

Module_view& Module_view::instance() {
  static Module_view the_module;
  return the_module;
}

Module_view::Module_view() : Module("View") { Module_select::set_view_index(&Module_view::view_index); }
Module_view::~Module_view() = default;

void Module_view::install() {
  using View = Command_template<Module_view>;
  struct Entry {
    void (Module_view::*style)();
    const char* item;
    const char* icon;
    const char* tip;
  };
  const Entry entries[] = {
      {&Module_view::wire_frame, "&Wire Frame", "wireframe.png", "Wire Frame"},
      {&Module_view::wire_frame_cpk, "Wire Frame &CPK", "wireframe_CPK.png", "CPK Wire Frame"},
      {&Module_view::ball_and_stick, "&Ball and Stick", "ball_and_stick.png", "Ball and Stick"},
      {&Module_view::stick, "&Stick", "stick.png", "Stick"},
      {&Module_view::cpk, "&CPK", "CPK.png", "CPK"}};
  for (const Entry& e : entries)
    add(new View(this, e.style), {"&View", e.item, "", "Fast View", e.icon, e.tip});
  add_separator("&View");
  add(prototype<Set_Z_viewpoint>().clone(),
      {"&View", "Set &Z viewpoint", "", "Fast View", "flush_camera.png",
       "Setup viewpoint along Z axis. X - right. Y - up."});
  add_separator("&View");
}

void Module_view::wire_frame() { set_style(Visual_style::Wire_frame); }
void Module_view::wire_frame_cpk() { set_style(Visual_style::Wire_frame_CPK); }
void Module_view::ball_and_stick() { set_style(Visual_style::Ball_and_stick); }
void Module_view::stick() { set_style(Visual_style::Stick); }
void Module_view::cpk() { set_style(Visual_style::CPK); }

void Module_view::set_style(int n) {
  Model& model = Project::instance().current_model();
  // view_index would throw on a model without atoms, so that case returns first.
  if (model.atom_count() == 0) return;
  const int v = view_index(model);
  const Visual_style style(n);
  // Atoms and bonds added later are drawn in this style in this view.
  model.atom_prototype().kit().visuals().at(v).set_style(style);
  model.bond_prototype().kit().visuals().at(v).set_style(style);
  // For example, with 2 of 10 atoms selected, only those 2 and any selected bonds change; with
  // nothing selected, all 10 atoms and every bond change.
  bool any_selected = false;
  for (int i = 0; i < model.atom_count(); ++i)
    if (model.atom(i).kit().is_selected()) {
      model.atom(i).kit().visuals().at(v).set_style(style);
      any_selected = true;
    }
  for (int i = 0; i < model.bond_count(); ++i)
    if (model.bond(i).kit().is_selected()) {
      model.bond(i).kit().visuals().at(v).set_style(style);
      any_selected = true;
    }
  if (any_selected) return;
  for (int i = 0; i < model.atom_count(); ++i) model.atom(i).kit().visuals().at(v).set_style(style);
  for (int i = 0; i < model.bond_count(); ++i) model.bond(i).kit().visuals().at(v).set_style(style);
}

int Module_view::view_index(Model& model) {
  Model_RM_window* window = current_model_window();
  // The first atom's visuals are the reference, so a model without atoms cannot be matched to a
  // view.
  if (!window || model.atom_count() == 0) throw Flaw(no_view);
  Model_RM_widget* view = window->current_widget();
  Atom_kit& first = model.atom(0).kit();
  // The first atom's visuals are tried at index 0, then 1. With its visuals being [first view's,
  // second view's] and the focus on the second view, index 0 fails and 1 is returned.
  if (view && draws_in(first, 0, *view)) return 0;
  if (view && draws_in(first, 1, *view)) return 1;
  throw Flaw(no_view);
}

}  // namespace QV
