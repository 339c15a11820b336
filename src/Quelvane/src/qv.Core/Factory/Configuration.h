#ifndef QV_FACTORY_CONFIGURATION_H
#define QV_FACTORY_CONFIGURATION_H

namespace QV {

class Text;
template <class T>
class Array_of_obj;

// One start mode or one extra run chosen from the command line. Whichever configuration is made
// first starts the engine; each then registers the services of its mode in the prototype
// repository, or queues its work on the registered application. Configurations live until the
// repository has been shut down.
class Configuration {
 public:
  // Starts the engine if it has not been started.
  Configuration();
  // Records the program's arguments (each call appends them again: the entry makes one
  // configuration with them), then starts the engine if it has not been started.
  Configuration(int argument_count, char** arguments);
  virtual ~Configuration();
  Configuration(const Configuration&) = delete;
  Configuration& operator=(const Configuration&) = delete;

  // The engine start-up: the locale from the environment with numbers always in the "C" form,
  // the numeric tolerances, the process-wide stopwatch, then the nine default prototypes
  // (Factory/Default_prototypes.h). Runs each time it is called; a configuration calls it once
  // per process. A failure (a missing high-resolution counter, a prototype that can not be
  // made) passes on to the caller.
  static void start_engine();
  static bool engine_started();
  // Lets the next configuration start the engine again (tests start from an empty repository).
  static void forget_engine_start();

  static int argument_count();
  static Array_of_obj<Text>& arguments();

 private:
  static void start_engine_once();
};

}  // namespace QV

#endif
