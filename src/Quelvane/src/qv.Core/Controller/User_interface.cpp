/*
 * Fetches the interface filed under User_interface* in the prototype repository, on every call.
 */
#include "Controller/User_interface.h"

#include "Factory/Prototype_repository.h"

namespace QV {

User_interface& User_interface::registered() {
  return *any_cast<User_interface*>(Prototype_repository::instance().find(typeid(User_interface*)));
}

}  // namespace QV
