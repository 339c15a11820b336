/*
 * Sets up and tears down the shared prototype repository for each test. A recording user is added,
 * the build prototypes are installed and the engine is started.
 */
#include "support/Engine_prototypes.h"

#include "Add_builder_impl.h"
#include "Factory/Configuration.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"

namespace km_test {

void Engine_prototypes::empty_repository() {
  QV::Prototype_repository::instance().restart();
  QV::User::forget_instance();
}

Engine_prototypes::Engine_prototypes() {
  // Clears whatever an earlier test left behind.
  empty_repository();
  user = new Recording_user;
  QV::Any entry(new QV::Any::Adopt_holder<QV::User*>(user));
  QV::Prototype_repository::instance().add(entry);
  QV::install_build_prototypes();
  QV::Configuration::start_engine();
  // Drops the records logged during engine start-up.
  log.clear();
}

Engine_prototypes::~Engine_prototypes() { empty_repository(); }

}  // namespace km_test
