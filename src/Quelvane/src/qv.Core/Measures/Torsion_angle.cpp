/*
 * Hands the four atoms' positions to the dihedral and keeps references to the atoms, which must
 * outlive the angle.
 */
#include "Measures/Torsion_angle.h"

#include "Atom/Atom.h"

namespace QV {

Torsion_angle::Torsion_angle(const Atom& atom1, const Atom& atom2, const Atom& atom3, const Atom& atom4)
    : Dihedral_angle(atom1.position(), atom2.position(), atom3.position(), atom4.position()),
      atom1_(atom1),
      atom2_(atom2),
      atom3_(atom3),
      atom4_(atom4) {}

}  // namespace QV
