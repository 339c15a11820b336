#ifndef QV_ATOM_GROUPS_EXPANDED_ATOM_GROUP_H
#define QV_ATOM_GROUPS_EXPANDED_ATOM_GROUP_H

#include "Atom_groups/Atom_group.h"

namespace QV {

// An atom group that callers can add to: collectors hand their atoms to it one by one.
class Expanded_atom_group : public Atom_group {
 public:
  ~Expanded_atom_group() override = default;
  virtual void add(Atom& atom) = 0;
};

}  // namespace QV

#endif
