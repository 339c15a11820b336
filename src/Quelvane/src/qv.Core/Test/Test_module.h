#ifndef QV_TEST_TEST_MODULE_H
#define QV_TEST_TEST_MODULE_H

#include "Controller/Module.h"

namespace QV {

// The module "Test": one command, reached by "Ctrl+t" only (no menu entry, no tool bar), that
// runs the "correctness" suite, sorts it and runs it again. It also carries the run operations
// that the demo and self-test configurations queue.
class Test_module : public Module {
 public:
  Test_module() : Module("Test") {}
  void install() override;

  // The program's static instance; calling it links the module in.
  static Test_module& instance();

  void run_correctness();  // run once, then sort
  void run_performance();
  void run_demo();
  void run_temporary();
  void run_all();  // every suite once, "correctness" unsorted first
};

}  // namespace QV

#endif
