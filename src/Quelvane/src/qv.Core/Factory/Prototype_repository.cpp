#include "Factory/Prototype_repository.h"

#include "Factory/Prototype_repository_impl.h"
#include "IO/Logger.h"

namespace QV {

Prototype_repository& Prototype_repository::instance() {
  static Prototype_repository the_repository;
  return the_repository;
}

Prototype_repository::Prototype_repository() : impl_(new Prototype_repository_impl) {}

// Only the process's exit destroys the facade; what it still holds is released here, after
// objects made later (the base folder, the log text) may already be gone.
Prototype_repository::~Prototype_repository() {
  Logger::exit_begun();
  impl_.reset();
}

int Prototype_repository::add(Any& value) {
  const int count = add(static_cast<const Any&>(value));
  value = Any();
  return count;
}

int Prototype_repository::add(const Any& value) { return impl_().add(value.type(), value); }

const Any& Prototype_repository::find(const std::type_info& type) { return impl_().find(type); }

void Prototype_repository::shutdown() { impl_.reset(); }

void Prototype_repository::restart() {
  shutdown();
  impl_ = Own<Prototype_repository_protocol>(new Prototype_repository_impl);
}

}  // namespace QV
