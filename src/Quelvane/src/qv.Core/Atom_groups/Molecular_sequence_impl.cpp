/*
 * Sorts a model's molecules into kinds by comparing each with the first member of every kind found
 * so far, and makes sequences that are already sorted. alike is order-sensitive: molecules match
 * only when their atoms line up position by position, and it overwrites the kit numbers of the
 * atoms it compares.
 */
#include "Atom_groups/Molecular_sequence_impl.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Group_index.h"
#include "Atom_groups/Molecule.h"
#include "Model/Model.h"

namespace QV {

Molecular_sequence* Molecular_sequence::make(Model& model) {
  Molecular_sequence_impl* sequence = new Molecular_sequence_impl(model);
  // If sorting throws, the half-built sequence is deleted before the exception goes on, so the
  // caller gets a sorted sequence or nothing.
  try {
    sequence->renew();
  } catch (...) {
    delete sequence;
    throw;
  }
  return sequence;
}

namespace {

void number_in_place(Molecule& m) {
  for (int i = 0, n = m.atom_count(); i < n; ++i) m.atom(i).kit().set_number(i);
}

}  // namespace

// Water listed O, H, H matches another O, H, H but not H, O, H: position 0 then holds different
// elements, and no other pairing is tried.
bool Molecular_sequence_impl::alike(Molecule& a, Molecule& b) {
  const int n = a.atom_count();
  if (n != b.atom_count()) return false;
  // Numbering both first lets partners be compared by their position within their own molecule
  // rather than by identity.
  number_in_place(a);
  number_in_place(b);
  for (int i = 0; i < n; ++i) {
    const Atom& x = a.atom(i);
    const Atom& y = b.atom(i);
    if (!(x.element() == y.element())) return false;
    const int bounds = x.bound_count();
    if (bounds != y.bound_count()) return false;
    for (int j = 0; j < bounds; ++j)
      if (x.bound(j).kit().number() != y.bound(j).kit().number()) return false;
  }
  return true;
}

int Molecular_sequence_impl::renew() {
  types_.clear();
  const int count = model_->molecule_count();
  for (int i = 0; i < count; ++i) {
    Molecule& m = model_->molecule(i);
    Molecular_type* kind = nullptr;
    // With k kinds so far, a new molecule costs up to k comparisons, each against that kind's
    // first member.
    for (Molecular_type& t : types_)
      if (alike(t.molecule(0), m)) {
        kind = &t;
        break;
      }
    if (kind == nullptr) {
      types_.emplace_back();
      kind = &types_.back();
    }
    kind->add(m);
  }
  return count;
}

const Molecular_type& Molecular_sequence_impl::type(int i) const {
  return types_[checked_group_index(i, type_count(), "molecular sequence", "types")];
}

Molecular_type& Molecular_sequence_impl::type(int i) {
  return types_[checked_group_index(i, type_count(), "molecular sequence", "types")];
}

}  // namespace QV
