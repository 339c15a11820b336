#ifndef QV_ATOM_GROUPS_BOND_GROUP_H
#define QV_ATOM_GROUPS_BOND_GROUP_H

#include "Util/DbC.h"

namespace QV {

class Bond;

// A read-only list of bonds owned elsewhere (normally a model).
class Bond_group : public Object {
 public:
  ~Bond_group() override = default;
  virtual int bond_count() const = 0;
  virtual const Bond& bond(int i) const = 0;
  virtual Bond& bond(int i) = 0;
};

}  // namespace QV

#endif
