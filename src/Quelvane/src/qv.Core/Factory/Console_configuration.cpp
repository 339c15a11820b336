/*
 * Builds the two console modes. Each constructor first records the arguments and starts the engine
 * through the base, then passes its application to register_services, which keeps it and files the
 * console services.
 */
#include "Factory/Console_configuration.h"

#include "Controller/Console_interface.h"
#include "Factory/Console_application.h"
#include "Factory/Prototype_repository.h"
#include "IO/Console_user.h"
#include "Model/New_model_console.h"
#include "Project/Project_impl.h"
#include "Project/Protocol_view.h"

namespace QV {

void Console_mode_configuration::register_services(Application* application) {
  // Owned here before anything is filed, so the application is still deleted with the base if a
  // later registration throws.
  application_ = Own<Application>(application);
  add_adopted<User>(new Console_user);
  // Filed as a plain value, not adopted, so the repository's shutdown leaves deletion to
  // application_.
  Prototype_repository::instance().add(Any(static_cast<Application*>(&application_())));
  add_adopted<User_interface>(new Console_interface);
  add_adopted<New_model_impl>(new New_model_console);
  // A project makes its protocol, which takes the protocol view registered before it.
  add_adopted<Protocol_view>(new No_protocol_view);
  add_adopted<Project>(new Project_impl);
}

Console_mode_configuration::~Console_mode_configuration() = default;

Consecutive_configuration::Consecutive_configuration(int argument_count, char** arguments)
    : Console_mode_configuration(argument_count, arguments) {
  register_services(new Consecutive_application(argument_count, arguments));
}

Console_configuration::Console_configuration(int argument_count, char** arguments, std::FILE* input)
    : Console_mode_configuration(argument_count, arguments) {
  register_services(new Console_application(argument_count, arguments, input));
}

}  // namespace QV
