/*
 * Identities compare by stored address, so a clone, a new object, never equals its living source.
 */
#include "Atom_groups/Default_id.h"

namespace QV {

ID* Default_id::clone() const { return new Default_id; }

bool Default_id::equals(const ID& other) const {
  const Default_id* same_kind = dynamic_cast<const Default_id*>(&other);
  return same_kind != nullptr && same_kind->identity_ == identity_;
}

}  // namespace QV
