/*
 * Builds the bond angle at the middle atom from the three atoms' present positions, keeping
 * references to them.
 */
#include "Measures/Valent_angle.h"

#include "Atom/Atom.h"

namespace QV {

Valent_angle::Valent_angle(const Atom& atom1, const Atom& atom2, const Atom& atom3)
    : Angle(atom1.position(), atom2.position(), atom3.position()), atom1_(atom1), atom2_(atom2), atom3_(atom3) {}

}  // namespace QV
