#ifndef QV_MEASURES_VALENT_ANGLE_H
#define QV_MEASURES_VALENT_ANGLE_H

#include "Measures/Angle.h"
#include "Util/DbC.h"

namespace QV {

class Atom;

// The bond angle at atom2 between atom1 and atom3, following the atoms as they move.
// The atoms must outlive it.
class Valent_angle : public Angle, public DbC {
 public:
  Valent_angle(const Atom& atom1, const Atom& atom2, const Atom& atom3);

 private:
  const Atom& atom1_;
  const Atom& atom2_;
  const Atom& atom3_;
};

}  // namespace QV

#endif
