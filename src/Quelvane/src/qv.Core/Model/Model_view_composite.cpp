/*
 * Implements the composite view that fans each window call out to its owned members in order.
 * clone builds a matching composite for another model, and is_visible stops at the first visible
 * window. renew_visuals and renew_geometry skip the views entirely: they walk the model's atoms
 * and bonds and call a Visual_atom or Visual_bond member through a member pointer, on those that
 * have visuals.
 */
#include "Model/Model_view_composite.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Group_index.h"
#include "Model/Model.h"
#include "Util/Flaw.h"

#include <memory>

namespace QV {

// The count is read again after each member: a window may open or close others while it works.

Model_view* Model_view_composite::clone(Model& model, bool flag) const {
  // The copy is held in a unique_ptr, so a flaw from a member's clone frees the half-built
  // composite and the clones already added.
  std::unique_ptr<Model_view_composite> copy(new Model_view_composite(model));
  for (int i = 0; i < members_.size(); ++i) {
    Model_view* view = members_.at(i).clone(model, flag);
    // A member that gives no clone for the other model is left out; a null clone is never passed
    // to add.
    if (view) copy->add(view);
  }
  return copy.release();
}

bool Model_view_composite::is_visible() const {
  // The search stops at the first visible member; with no members the result is false.
  for (int i = 0; i < members_.size(); ++i)
    if (members_.at(i).is_visible()) return true;
  return false;
}

void Model_view_composite::fit_to_screen() {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).fit_to_screen();
}

void Model_view_composite::set_z_viewpoint() {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).set_z_viewpoint();
}

void Model_view_composite::set_level_of_details(int level) {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).set_level_of_details(level);
}

void Model_view_composite::set_focus() {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).set_focus();
}

namespace {

// Every atom's drawing, then every bond's, in model order; atoms and bonds that no view draws
// have nothing to renew.
void renew_each(Model& m, void (Visual_atom::*atom)(), void (Visual_bond::*bond)()) {
  // The atom and bond counts are read again on each pass of their loops.
  for (int i = 0; i < m.atom_count(); ++i)
    if (Visual_atom_composite* v = m.atom(i).kit().existing_visuals()) (v->*atom)();
  for (int i = 0; i < m.bond_count(); ++i)
    if (Visual_bond_composite* v = m.bond(i).kit().existing_visuals()) (v->*bond)();
}

}  // namespace

void Model_view_composite::renew_visuals() { renew_each(*model_, &Visual_atom::renew, &Visual_bond::renew); }

void Model_view_composite::renew_geometry() {
  renew_each(*model_, &Visual_atom::renew_geometry, &Visual_bond::renew_geometry);
}

void Model_view_composite::add(Model_view* view) {
  if (view == nullptr) QV_FLAW("A model view can not be null.");
  members_.append(view);
}

Model_view& Model_view_composite::at(int i) {
  // checked_group_index turns an index outside 0 to size()-1 into a flaw naming the view composite
  // and its views.
  return members_.at(checked_group_index(i, members_.size(), "view composite", "views"));
}

}  // namespace QV
