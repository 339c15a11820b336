/*
 * Holds one model kit's force field as an opaque pointer paired with the function that deletes it.
 * A default is filled in from a process-wide maker, which set_maker installs and every later
 * constructor reads.
 */
#include "Model/Replica.h"

#include "Util/Flaw.h"
#include "Util/Own.h"
#include "Util/Type_name.h"

#include <typeinfo>

namespace QV {

namespace {
const Replica::Force_field_maker* the_maker = nullptr;
}

void Replica::set_maker(const Force_field_maker* maker) { the_maker = maker; }
const Replica::Force_field_maker* Replica::maker() { return the_maker; }

Replica::Replica(Model_kit& kit, bool default_force_field) : kit_(&kit) {
  // No maker, or a request without a default, leaves the replica empty, so force_field() then
  // fails.
  if (the_maker == nullptr || !default_force_field) return;
  Force_field* made = the_maker->make_default();
  if (made == nullptr) QV_FLAW(type_name(typeid(Own<Force_field>)) + " invariant violation: not initialized.");
  force_field_ = made;
  destroy_ = the_maker->destroy;
}

Replica::~Replica() {
  if (force_field_ && destroy_) destroy_(force_field_);
}

Force_field& Replica::force_field() const {
  if (force_field_ == nullptr) QV_FLAW("No force field.");
  return *force_field_;
}

void Replica::replace(Force_field* force_field, Destroy destroy) {
  if (force_field == nullptr || destroy == nullptr) QV_FLAW("A force field can not be null.");
  Force_field* previous = force_field_;
  Destroy previous_destroy = destroy_;
  force_field_ = force_field;
  destroy_ = destroy;
  // The new pair is stored before the old force field is deleted, and each force field is deleted
  // by the function it came with.
  if (previous && previous_destroy) previous_destroy(previous);
}

}  // namespace QV
