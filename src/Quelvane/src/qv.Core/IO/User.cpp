#include "IO/User.h"

#include "Factory/Prototype_repository.h"
#include "Util/Log_entry.h"

namespace QV {

namespace {

User* the_user = nullptr;

}  // namespace

User& User::instance() {
  if (!the_user) the_user = any_cast<User*>(Prototype_repository::instance().find(typeid(User*)));
  return *the_user;
}

void User::forget_instance() { the_user = nullptr; }

void User::error_or_log(const Text& text) noexcept {
  try {
    instance().error(text);
  } catch (...) {
    try {
      log_record(text);
    } catch (...) {
    }
  }
}

}  // namespace QV
