#ifndef QV_MODEL_OWNER_IMPL_H
#define QV_MODEL_OWNER_IMPL_H

#include "Atom/Owner.h"

namespace QV {

// The owner record a model shares among its atoms: asked to remove an atom, it asks the model to
// remove_atom it. The model holds the one record, so an atom costs no record of its own, and the
// record touches nothing of its own once the model has been asked.
template <class O, class T>
class Owner_impl final : public Owner<T> {
 public:
  explicit Owner_impl(O& owner) : owner_(&owner) {}
  void remove(T& object) override { owner_->remove_atom(object); }
  // The atoms that let it go leave it with the model.
  void let_go() noexcept override {}
  // A run that holds the model refuses the change.
  void before_change(const T&) const override { owner_->kit().refuse_change_while_running(); }
  O& owner() const { return *owner_; }

 private:
  O* owner_;
};

}  // namespace QV

#endif
