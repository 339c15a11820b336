/*
 * Maps the demo and self-test command-line switches to configurations that queue a Test module run
 * on the registered application. Each switch has a short and a long form in one fixed table;
 * find_switch scans it in order with exact strcmp, and both is_test_switch and
 * new_test_configuration go through it. A configuration does all its work in its constructor:
 * building it queues one command bound to the static Test_module instance and the chosen member
 * function.
 */
#include "Test/Test_configurations.h"

#include "Event/Command.h"
#include "Factory/Application.h"

#include <cstring>

namespace QV {

// The application is looked up before the command is made, so when that lookup fails nothing is
// created or queued; the command only binds run to the module instance, and calling it is left to
// the application's queue.
Test_run_configuration::Test_run_configuration(void (Test_module::*run)()) {
  Application& application = Application::registered();
  application.queue(new Command_template<Test_module>(&Test_module::instance(), run));
}

Demo_configuration::Demo_configuration() : Test_run_configuration(&Test_module::run_demo) {}
Test_correctness_configuration::Test_correctness_configuration()
    : Test_run_configuration(&Test_module::run_correctness) {}
Test_performance_configuration::Test_performance_configuration()
    : Test_run_configuration(&Test_module::run_performance) {}
Test_temporary_configuration::Test_temporary_configuration() : Test_run_configuration(&Test_module::run_temporary) {}
Test_all_configuration::Test_all_configuration() : Test_run_configuration(&Test_module::run_all) {}

namespace {

struct Switch {
  const char* short_form;
  const char* long_form;
  // Makes the switch's configuration; every entry uses make<C>, which returns a new heap C.
  Configuration* (*make)();
};

template <class C>
Configuration* make() {
  return new C;
}

const Switch switches[] = {
    {"-d", "-demo", &make<Demo_configuration>},
    {"-tc", "-test_correctness", &make<Test_correctness_configuration>},
    {"-tp", "-test_performance", &make<Test_performance_configuration>},
    {"-tt", "-test_temporary", &make<Test_temporary_configuration>},
    {"-ta", "-test_all", &make<Test_all_configuration>},
};

// Scans in table order; "-tc" matches the second entry by its short form and "-test_correctness"
// by its long form, while "-TC" or "-tc " match nothing and give null.
const Switch* find_switch(const char* argument) {
  for (const Switch& s : switches)
    if (std::strcmp(argument, s.short_form) == 0 || std::strcmp(argument, s.long_form) == 0) return &s;
  return nullptr;
}

}  // namespace

bool is_test_switch(const char* argument) { return find_switch(argument) != nullptr; }

Configuration* new_test_configuration(const char* argument) {
  const Switch* s = find_switch(argument);
  // An unknown argument yields null rather than a failure.
  return s ? s->make() : nullptr;
}

}  // namespace QV
