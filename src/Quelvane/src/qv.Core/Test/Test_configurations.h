#ifndef QV_TEST_TEST_CONFIGURATIONS_H
#define QV_TEST_TEST_CONFIGURATIONS_H

#include "Factory/Configuration.h"
#include "Test/Test_module.h"

namespace QV {

// A demo or self-test run requested on the command line: queues one run operation of the
// Test module on the registered application, which runs it after the start-up. Without a
// registered application (the graphic mode registers none) it fails with the cast's Flaw and
// queues nothing.
class Test_run_configuration : public Configuration {
 protected:
  explicit Test_run_configuration(void (Test_module::*run)());
};

class Demo_configuration : public Test_run_configuration {  // "-d", "-demo"
 public:
  Demo_configuration();
};

class Test_correctness_configuration : public Test_run_configuration {  // "-tc", "-test_correctness"
 public:
  Test_correctness_configuration();
};

class Test_performance_configuration : public Test_run_configuration {  // "-tp", "-test_performance"
 public:
  Test_performance_configuration();
};

class Test_temporary_configuration : public Test_run_configuration {  // "-tt", "-test_temporary"
 public:
  Test_temporary_configuration();
};

class Test_all_configuration : public Test_run_configuration {  // "-ta", "-test_all"
 public:
  Test_all_configuration();
};

// Whether the argument is one of the demo and self-test switches (exact, case-sensitive).
bool is_test_switch(const char* argument);
// A new configuration for a demo or self-test switch; null for any other argument.
Configuration* new_test_configuration(const char* argument);

}  // namespace QV

#endif
