#ifndef QV_SIMULATIONS_ATOM_STATE_H
#define QV_SIMULATIONS_ATOM_STATE_H

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D.h"
#include "Interaction/Atom_group_cache.h"

namespace QV {

// An atom's position where dynamics keeps it: in the atom's record while the interactions keep
// records (during a run), else in the atom itself.
inline Cache_vector dynamic_position(const Atom& atom) {
  if (const Atom_cache_record* r = atom.kit().cache_record()) return r->position;
  const Point_3D& p = atom.position();
  return {p.x(), p.y(), p.z()};
}

// Stores the position where dynamic_position reads it; the atom's own store is silent.
inline void set_dynamic_position(Atom& atom, const Cache_vector& p) {
  if (Atom_cache_record* r = atom.kit().cache_record())
    r->position = p;
  else
    atom.set_position(p.x, p.y, p.z);
}

}  // namespace QV

#endif
