#ifndef QV_MODEL_OWNER_IMPL_H
#define QV_MODEL_OWNER_IMPL_H

#include "Atom/Owner.h"
#include "Util/Block_pool.h"

namespace QV {

// The owner record a model gives each of its atoms: asked to remove the atom, it asks the model
// to remove_atom it. The atom owns this record, so the record goes with the atom and touches
// nothing of its own once the model has been asked. Pooled, as every atom has one.
template <class O, class T>
class Owner_impl : public Owner<T> {
  QV_POOLED(Owner_impl)

 public:
  explicit Owner_impl(O& owner) : owner_(&owner) {}
  void remove(T& object) override { owner_->remove_atom(object); }
  O& owner() const { return *owner_; }

 private:
  O* owner_;
};

}  // namespace QV

#endif
