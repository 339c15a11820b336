#ifndef QV_ATOM_GROUPS_MOLECULAR_ITERATOR_H
#define QV_ATOM_GROUPS_MOLECULAR_ITERATOR_H

#include "Util/DbC.h"

namespace QV {

class Atom;

// A walk over bonds from a start atom. Every atom the walk reaches gets the visit mark of its
// kit (Atom_kit::visited) and is entered once; an atom that carries the mark already is never
// entered. Walks set the mark and never clear it: the code that starts a walk clears it on the
// atoms concerned before and after.
//
//   for (Molecular_width_iterator walk(start); walk.is_valid(); walk.next()) use(walk.current());
class Molecular_iterator : public DbC {
 public:
  ~Molecular_iterator() override = default;
  // The atom the walk stands on; fails when no atom remains.
  virtual const Atom& current() const = 0;
  virtual Atom& current() = 0;
  // Leaves the current atom and queues its unmarked neighbours; nothing once no atom remains.
  virtual void next() = 0;
  // Atoms remain.
  virtual bool is_valid() const = 0;
};

}  // namespace QV

#endif
