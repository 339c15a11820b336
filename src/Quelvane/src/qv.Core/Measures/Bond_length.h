#ifndef QV_MEASURES_BOND_LENGTH_H
#define QV_MEASURES_BOND_LENGTH_H

#include "Measures/Length.h"
#include "Util/DbC.h"

namespace QV {

class Atom;
class Bond;

// The distance between two atoms, following them as they move. The atoms must outlive it.
class Bond_length : public Length, public DbC {
 public:
  Bond_length(const Atom& atom1, const Atom& atom2);
  // The bond's atom 0 and atom 1, in that order; a bond without atoms fails.
  explicit Bond_length(const Bond& bond);

 private:
  const Atom& atom1_;
  const Atom& atom2_;
};

}  // namespace QV

#endif
