/*
 * Reads a bond's picked, selected and frozen states from its atoms' kits, so the bond keeps no
 * such flag itself, and makes its visual composite and comment only when first needed.
 */
#include "Atom_groups/Bond_kit.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Bond.h"

namespace QV {

Bond_kit::~Bond_kit() = default;

// The composite belongs to this kit, reached as the bond's kit.
Visual_bond_composite& Bond_kit::make_visuals() const {
  visuals_ = std::make_unique<Visual_bond_composite>(bond_->kit());
  return *visuals_;
}

const Text& Bond_kit::no_comment() {
  static const Text none;
  return none;
}

void Bond_kit::set_comment(const Text& comment) {
  // An existing comment is overwritten, even by empty text; without one, empty text allocates
  // nothing and comment() keeps returning the shared empty text.
  if (comment_)
    *comment_ = comment;
  else if (comment.size() > 0)
    comment_ = std::make_unique<Text>(comment);
}

bool Bond_kit::is_picked() const {
  for (int i = 0; i < bond_->atom_count(); ++i)
    if (!bond_->atom(i).kit().is_picked()) return false;
  return true;
}

bool Bond_kit::is_selected() const {
  for (int i = 0; i < bond_->atom_count(); ++i)
    if (!bond_->atom(i).kit().is_selected()) return false;
  return true;
}

void Bond_kit::set_selected(bool selected) {
  for (int i = 0; i < bond_->atom_count(); ++i) bond_->atom(i).kit().set_selected(selected);
  // Renews only a composite already made, so selecting a bond no view draws never creates one.
  if (visuals_) visuals_->renew_view();
}

bool Bond_kit::both_atoms_frozen() const {
  for (int i = 0; i < bond_->atom_count(); ++i)
    if (!bond_->atom(i).kit().is_frozen()) return false;
  return true;
}

}  // namespace QV
