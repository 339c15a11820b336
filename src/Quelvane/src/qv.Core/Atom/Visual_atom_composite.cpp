/*
 * Passes each visual operation of an atom on to its per-view members in order, and builds, extends
 * and reads the member list. clone copies member by member into a new composite, and style and
 * take_styles_of read members by view index.
 */
#include "Atom/Visual_atom_composite.h"

#include "Model/Visual_style.h"
#include "Util/Flaw.h"

#include <memory>

namespace QV {

// The count is read again after each member: a member may add or drop views while it works.

void Visual_atom_composite::show(bool on) {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).show(on);
}

Visual_atom* Visual_atom_composite::clone(Atom_kit& kit) const {
  // If a member's clone or add throws, unique_ptr deletes the partial copy and the clones already
  // added; release hands the copy to the caller.
  std::unique_ptr<Visual_atom_composite> copy(new Visual_atom_composite(kit));
  for (int i = 0; i < members_.size(); ++i) copy->add(members_.at(i).clone(kit));
  return copy.release();
}

void Visual_atom_composite::set_colour(int red, int green, int blue) {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).set_colour(red, green, blue);
}

void Visual_atom_composite::set_drawing_mode(int mode) {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).set_drawing_mode(mode);
}

void Visual_atom_composite::renew_view() {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).renew_view();
}

void Visual_atom_composite::renew_geometry() {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).renew_geometry();
}

void Visual_atom_composite::update() {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).update();
}

void Visual_atom_composite::renew() {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).renew();
}

void Visual_atom_composite::set_style(const Visual_style& style) {
  for (int i = 0; i < members_.size(); ++i) members_.at(i).set_style(style);
}

const Visual_style& Visual_atom_composite::style() const {
  // Made once on the first call and kept for the program's life, so the reference returned for an
  // empty composite stays valid.
  static const Visual_style none(Visual_style::CPK);
  return members_.size() > 0 ? members_.at(0).style() : none;
}

void Visual_atom_composite::take_styles_of(const Visual_atom_composite& other) {
  // Pairs members by index and stops at the shorter list; members past that point keep their
  // styles.
  for (int i = 0; i < members_.size() && i < other.size(); ++i) members_.at(i).set_style(other.at(i).style());
}

void Visual_atom_composite::add(Visual_atom* visual) {
  if (!visual) QV_FLAW("No visual to add.");
  members_.append(visual);
}

Visual_atom& Visual_atom_composite::at(int i) {
  if (i < 0 || i >= members_.size()) QV_FLAW(Text("No visual at index ") + Text(i) + ".");
  return members_.at(i);
}

const Visual_atom& Visual_atom_composite::at(int i) const {
  // Shares the index check of the non-const form.
  return const_cast<Visual_atom_composite*>(this)->at(i);
}

}  // namespace QV
