#ifndef QV_ATOM_GROUPS_DEFAULT_ID_H
#define QV_ATOM_GROUPS_DEFAULT_ID_H

#include "Atom_groups/ID.h"
#include "memory/Block_pool.h"

namespace QV {

// An identity that is its own address, so no two living identities are ever equal.
// Pooled, as every atom and bond has one.
class Default_id final : public ID {
  QV_POOLED(Default_id)

 public:
  Default_id() : identity_(this) {}
  Default_id(const Default_id&) = delete;
  Default_id& operator=(const Default_id&) = delete;

  ID* clone() const override;
  bool equals(const ID& other) const override;

 private:
  const void* identity_;
};

}  // namespace QV

#endif
