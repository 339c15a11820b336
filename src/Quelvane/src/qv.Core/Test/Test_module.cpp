#include "Test/Test_module.h"

#include "Event/Command.h"
#include "Test/Test_suite.h"

namespace QV {

namespace {

Test_module the_test_module;

}  // namespace

Test_module& Test_module::instance() { return the_test_module; }

void Test_module::install() {
  Module_void_handle handle = add(new Command_template<Test_module>(this, &Test_module::run_correctness));
  handle.shortcut = "Ctrl+t";
}

// One run, so that the Log holds the suite once; the sort then gives later runs its order.
void Test_module::run_correctness() {
  Test_suite::get("correctness").run();
  Test_suite::get("correctness").sort();
}

void Test_module::run_performance() { Test_suite::get("performance").run(); }

void Test_module::run_demo() { Test_suite::get("demo").run(); }

void Test_module::run_temporary() { Test_suite::get("temporary").run(); }

void Test_module::run_all() { Test_suite::run_all(); }

}  // namespace QV
