#ifndef QV_FACTORY_CONSOLE_CONFIGURATION_H
#define QV_FACTORY_CONSOLE_CONFIGURATION_H

#include "Factory/Configuration.h"
#include "Util/Own.h"

#include <cstdio>

namespace QV {

class Application;

// The modes without windows. Each registers, in this order: the console user (User*), its
// application (Application*, not adopted: the repository only refers to it), the console
// interface (User_interface*), the console new-model service (New_model_impl*) and a project
// (Project*), so that models can be made and held in these modes too. The configuration owns
// the application and deletes it when it goes, after the repository has been shut down.
class Console_mode_configuration : public Configuration {
 public:
  ~Console_mode_configuration() override;
  Application& application() const { return application_(); }

 protected:
  Console_mode_configuration(int argument_count, char** arguments) : Configuration(argument_count, arguments) {}
  // Takes the application over, then registers the services.
  void register_services(Application* application);

 private:
  Own<Application> application_;
};

// "-ct" / "-consecutive": runs the queued work once.
class Consecutive_configuration : public Console_mode_configuration {
 public:
  Consecutive_configuration(int argument_count, char** arguments);
};

// "-cs" / "-console": runs the queued work, then reads commands from the input (standard input
// unless another stream is given) until a quit word or the end of the input.
class Console_configuration : public Console_mode_configuration {
 public:
  Console_configuration(int argument_count, char** arguments, std::FILE* input = stdin);
};

}  // namespace QV

#endif
