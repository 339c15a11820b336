/*
 * Owns up to three parts and replaces each through one helper that deletes the part it held.
 */
#include "Model/Default_component.h"

#include "Model/Builder.h"
#include "Util/DbC.h"

namespace QV {

namespace {
template <class T>
void replace(T*& held, T* given) {
  // Giving back the held part keeps it instead of deleting it.
  if (held == given) return;
  delete held;
  held = given;
}
}  // namespace

Default_component::~Default_component() {
  delete third_;
  delete builder_;
  delete first_;
}

Component* Default_component::clone() const { return new Default_component; }
void Default_component::set_first_part(DbC* part) { replace(first_, part); }
void Default_component::set_builder(Builder* builder) { replace(builder_, builder); }
void Default_component::set_third_part(DbC* part) { replace(third_, part); }

}  // namespace QV
