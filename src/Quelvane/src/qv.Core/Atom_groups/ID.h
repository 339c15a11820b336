#ifndef QV_ATOM_GROUPS_ID_H
#define QV_ATOM_GROUPS_ID_H

#include "Util/Own.h"

namespace QV {

// The identity token of atoms, bonds and joints. A clone is a new identity.
class ID {
 public:
  virtual ~ID() = default;
  virtual ID* clone() const = 0;  // the caller owns it
  virtual bool equals(const ID& other) const = 0;

  bool operator==(const ID& other) const { return equals(other); }
  bool operator!=(const ID& other) const { return !equals(other); }
};

// A new identity: a clone of the ID* prototype in the repository. Fails when none is registered,
// when the entry is of another type, or when the clone is missing.
Own<ID> new_identity();

}  // namespace QV

#endif
