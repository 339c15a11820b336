#ifndef QV_TEST_TEST_SUITE_H
#define QV_TEST_TEST_SUITE_H

#include "IO/Text_output.h"
#include "Util/DbC.h"
#include "Util/Text.h"

#include <vector>

namespace QV {

class Test;
template <class T>
class Array_of_own;

// A named list of self-tests. The registry holds four suites, made together on the first
// lookup: "correctness", "performance", "demo" and "temporary". A suite's run writes its banner
// and one summary line per test to the log and closes with "====>   <failures> failures  (<name>)"
// on its output, which goes to the current user as information.
class Test_suite : public DbC {
 public:
  // Passes texts on to User::info of the current user.
  class Default_output : public Text_output {
   public:
    Text_output& print(const Text& text) override;
    Text_output& print_line(const Text& text) override;
  };

  Test_suite(const Text& name, Text_output* output);
  ~Test_suite() override;
  Test_suite(const Test_suite&) = delete;
  Test_suite& operator=(const Test_suite&) = delete;

  // The first registered suite of that name (exact comparison); an unknown name fails with
  // the Flaw "\"<name>\" unit test suite does not exist.".
  static Test_suite& get(const Text& name);
  // Appends a new suite of that name to the registry, without looking for an existing one.
  static bool create(const Text& name);
  static bool exists(const Text& name);
  // Runs every registered suite once, in registry order, unsorted; returns the number of suites.
  static int run_all();
  // The output given to new suites (Default_output).
  static Text_output* default_output();
  // The failures that every suite run of this process reported, added up: a console run ends
  // with a failed status when it is not 0.
  static int failures_since_start();

  // Takes the test out of every registered suite (a test that goes must not stay listed).
  static void forget(Test* test) noexcept;

  void add(Test* test);
  // Takes the test out of the list; false when it was not there.
  bool remove(Test* test);
  void run();
  // Orders the tests by type name, byte by byte, and keeps one test of each type.
  void sort();
  // The failed counts of the tests' last runs, added up.
  int failures() const;

  const Text& name() const { return name_; }
  Text_output* output() const { return output_; }
  const std::vector<Test*>& tests() const { return tests_; }

 private:
  static Array_of_own<Test_suite>& registry();

  Text_output* output_;
  Text name_;
  std::vector<Test*> tests_;
};

}  // namespace QV

#endif
