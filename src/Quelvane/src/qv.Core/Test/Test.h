#ifndef QV_TEST_TEST_H
#define QV_TEST_TEST_H

#include "Util/DbC.h"
#include "Util/Text.h"

namespace QV {

class Text_output;

// One of the program's own self-tests. A self-test is a class derived from Test with its steps
// in body(); it exists as one static object, constructed with the name of its suite, which
// lists it there. run() times the body, counts its checks and catches whatever it throws:
// a failed check or a crash is reported at once (log and the suite's output), and every run
// ends with one summary line in the log.
//
// A new self-test, beside the code it checks, in a file ending in "_test.cpp":
//
//   namespace {
//   const char* const source_file = "../src/Quelvane/src/qv.Core/Util/Foo_test";
//   }
//   class Foo_test : public Test {
//    public:
//     Foo_test() : Test("correctness") {}
//     void body() override { QV_CHECK("", Foo().bar() == 1); mark_if_untested(); }
//   };
//   Foo_test the_foo_test;  // in the QV namespace, so its name prints as "class QV::Foo_test"
class Test : public DbC {
 public:
  // Joins the named suite; a suite that does not exist fails with Test_suite::get's Flaw.
  explicit Test(const Text& suite_name);
  // Leaves every suite that still lists it, so no suite is left with a dangling test.
  ~Test() override;
  Test(const Test&) = delete;
  Test& operator=(const Test&) = delete;

  // Runs the body once; nothing escapes.
  void run();

  // One check: a false condition is reported as comment + "\n(" + expression + ")".
  void check(const Text& comment, bool condition, const Text& expression, const char* file, int line);
  // Passes when tolerance * tolerance > (a - b) * (a - b), strictly; a NaN never passes.
  void check_equal(double a, double b, double tolerance, const char* file, int line);
  // The same, for one of many comparisons made on one line: a failure names what was compared
  // ("Ala.qvl, bond", say) on a line of its own before the two values.
  void check_equal(const Text& what, double a, double b, double tolerance, const char* file, int line);
  // Flags the run NO TESTING when no check was recorded since the previous call (or the start);
  // returns passed + failed.
  int mark_if_untested();

  void report_failure(const Text& text, const char* file, int line);
  void report_crash();
  void print_summary();

  // "class QV::" and the class name.
  Text type_name() const;
  int passed() const { return passed_; }
  int failed() const { return failed_; }
  bool untested() const { return untested_; }
  double duration() const { return duration_; }  // seconds, of the last run that ended normally
  Text_output* output() const { return output_; }
  void set_output(Text_output* output) { output_ = output; }

  // The summary line of a run with these results, without the line end.
  static Text summary_line(int failed, int passed, const Text& type_name, double duration, bool untested);

 protected:
  virtual void body() = 0;

 private:
  Text_output* output_;
  int passed_;
  int failed_;
  int total_at_last_mark_;
  bool untested_;
  double duration_;
};

}  // namespace QV

// The checks of a self-test body; each file that uses them names its `source_file`.
#define QV_CHECK(comment, condition) check((comment), (condition), #condition, source_file, __LINE__)
#define QV_CHECK_EQUAL(a, b, tolerance) check_equal((a), (b), (tolerance), source_file, __LINE__)
#define QV_CHECK_EQUAL_OF(what, a, b, tolerance) check_equal((what), (a), (b), (tolerance), source_file, __LINE__)

#endif
