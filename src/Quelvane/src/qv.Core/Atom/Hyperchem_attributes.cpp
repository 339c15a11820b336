/*
 * Holds an atom's HyperChem texts and number, checks them, and gets bond orders through the atom
 * it points to.
 */
#include "Atom/Hyperchem_attributes.h"

#include "Atom/Atom.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Order.h"

namespace QV {

Hyperchem_attributes::Hyperchem_attributes(Atom& atom)
    : atom_(&atom), number_(-1), name_("-"), type_("**"), flags_("-") {}

// Copies the values but not the atom: the record points at the atom given, not at the other
// record's.
Hyperchem_attributes::Hyperchem_attributes(Atom& atom, const Hyperchem_attributes& other)
    : atom_(&atom), number_(other.number_), name_(other.name_), type_(other.type_), flags_(other.flags_) {}

bool Hyperchem_attributes::invariant() const {
  return name_.size() > 0 && type_.size() > 0 && flags_.size() > 0;
}

bool Hyperchem_attributes::has_default_values() const {
  return number_ == -1 && name_ == "-" && type_ == "**" && flags_ == "-";
}

Order& Hyperchem_attributes::bond_order(Order& out, int i) const { return atom_->bond(i).order(out); }

}  // namespace QV
