#ifndef QV_MEASURES_TORSION_ANGLE_H
#define QV_MEASURES_TORSION_ANGLE_H

#include "Measures/Dihedral_angle.h"
#include "Util/DbC.h"

namespace QV {

class Atom;

// The torsion of atom1-atom2-atom3-atom4 about the bond atom2-atom3, following the atoms as
// they move. The atoms must outlive it.
class Torsion_angle : public Dihedral_angle, public DbC {
 public:
  Torsion_angle(const Atom& atom1, const Atom& atom2, const Atom& atom3, const Atom& atom4);

 private:
  const Atom& atom1_;
  const Atom& atom2_;
  const Atom& atom3_;
  const Atom& atom4_;
};

}  // namespace QV

#endif
