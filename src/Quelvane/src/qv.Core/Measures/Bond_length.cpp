/*
 * Builds a Length that reads the two atoms' positions and keeps references to the atoms
 * themselves.
 */
#include "Measures/Bond_length.h"

#include "Atom/Atom.h"
#include "Atom_groups/Bond.h"

namespace QV {

Bond_length::Bond_length(const Atom& atom1, const Atom& atom2)
    : Length(atom1.position(), atom2.position()), atom1_(atom1), atom2_(atom2) {}

// Delegates to the two-atom constructor with atom(0) and atom(1).
Bond_length::Bond_length(const Bond& bond) : Bond_length(bond.atom(0), bond.atom(1)) {}

}  // namespace QV
