#include "Atom_groups/ID.h"

#include "Factory/Prototype_repository.h"

namespace QV {

Own<ID> new_identity() {
  ID* registered = any_cast<ID*>(Prototype_repository::instance().find(typeid(ID*)));
  Own<ID> identity;
  identity = Own<ID>(registered ? registered->clone() : nullptr);  // a missing clone fails here
  return identity;
}

}  // namespace QV
