/*
 * Forwards each bond-visual operation to the composite's members, one view each, in index order.
 * clone builds a fresh composite for another kit out of the members' clones, and renew runs this
 * composite's three passes one after another. take_styles_of pairs members with an atom
 * composite's members by index, so both must list their views in the same order.
 */
#include "Model/Visual_bond_composite.h"

#include "Atom/Visual_atom_composite.h"
#include "Util/Flaw.h"

#include <memory>

namespace QV {

// The count is read again after each member: a member may add or drop views while it works.

Visual_bond* Visual_bond_composite::clone(Bond_kit& kit) const {
  // If a member's clone or add leaves by an exception, the unique_ptr destroys the partial copy
  // and the clones already added; release hands the copy to the caller only once every member is
  // in.
  std::unique_ptr<Visual_bond_composite> copy(new Visual_bond_composite(kit));
  for (int i = 0; i < members_.size(); ++i) copy->add(members_.at(i).clone(kit));
  return copy.release();
}

void Visual_bond_composite::show(bool on) {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).show(on);
}

void Visual_bond_composite::renew_view() {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).renew_view();
}

void Visual_bond_composite::renew_geometry() {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).renew_geometry();
}

void Visual_bond_composite::update() {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).update();
}

void Visual_bond_composite::renew() {
  // Each pass visits every member before the next pass starts, so all views are renewed before any
  // geometry is.
  renew_view();
  renew_geometry();
  update();
}

void Visual_bond_composite::set_colour(int red, int green, int blue) {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).set_colour(red, green, blue);
}

void Visual_bond_composite::set_style(const Visual_style& style) {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).set_style(style);
}

void Visual_bond_composite::take_styles_of(const Visual_atom_composite& atom) {
  // Pairing stops at the shorter of the two lists; members past the atom's count keep the style
  // they had.
  for (int i = 0; i < members_.size() && i < atom.size(); ++i) members_.at(i).set_style(atom.at(i).style());
}

void Visual_bond_composite::add(Visual_bond* visual) {
  if (!visual) QV_FLAW("No visual to add.");
  members_.append(visual);
}

Visual_bond& Visual_bond_composite::at(int i) {
  if (i < 0 || i >= members_.size()) QV_FLAW(Text("No visual at index ") + Text(i) + ".");
  return members_.at(i);
}

const Visual_bond& Visual_bond_composite::at(int i) const {
  // Goes through the non-const overload so both share one index check and one failure message.
  return const_cast<Visual_bond_composite*>(this)->at(i);
}

}  // namespace QV
