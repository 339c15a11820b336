/*
 * Keeps the process-wide registry of named test suites and runs, sorts and totals their tests. The
 * registry is a function-local static seeded with the four standard suites before its first use
 * returns, so get, exists, create, run_all and forget all see them. A suite's run writes a banner
 * to the log and runs each test in list order. It then adds its failures to a process-wide counter
 * and prints a summary line on its output. sort reorders tests by type name and drops later tests
 * of a type already kept.
 */
#include "Test/Test_suite.h"

#include "Collections/Array_of.h"
#include "IO/User.h"
#include "Test/Test.h"
#include "Util/Flaw.h"
#include "Util/Log_entry.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace QV {

namespace {

// Never reset: running the same suite twice counts its failures twice.
int failures_reported = 0;

const char* const rule = "-----------------------------------------------------\n";  // 53 dashes

}  // namespace

Text_output& Test_suite::Default_output::print(const Text& text) {
  User::instance().info(text);
  return *this;
}

Text_output& Test_suite::Default_output::print_line(const Text& text) {
  User::instance().info(text + "\n");
  return *this;
}

Test_suite::Test_suite(const Text& name, Text_output* output) : output_(output), name_(name) {}

Test_suite::~Test_suite() { output_ = nullptr; }

Array_of_own<Test_suite>& Test_suite::registry() {
  // The four suites come first, whichever use of the registry is the first.
  static Array_of_own<Test_suite> the_registry;
  // The lambda runs only on the first call, so suites added by create always come after the four
  // standard ones.
  static const bool made = [] {
    for (const char* n : {"correctness", "performance", "demo", "temporary"})
      the_registry.append(new Test_suite(n, default_output()));
    return true;
  }();
  (void)made;
  return the_registry;
}

Text_output* Test_suite::default_output() {
  static Default_output the_output;
  return &the_output;
}

// Nothing checks for an existing name, so creating one twice adds a second suite that get never
// returns, because get takes the first match; the result is then always true.
bool Test_suite::create(const Text& name) {
  registry().append(new Test_suite(name, default_output()));
  return exists(name);
}

bool Test_suite::exists(const Text& name) {
  Array_of_own<Test_suite>& suites = registry();
  for (int i = 0; i < suites.size(); ++i)
    if (suites.at(i).name() == name) return true;
  return false;
}

Test_suite& Test_suite::get(const Text& name) {
  Array_of_own<Test_suite>& suites = registry();
  for (int i = 0; i < suites.size(); ++i)
    if (suites.at(i).name() == name) return suites.at(i);
  // QV_FLAW throws, so an unknown name never reaches the end of the function without a return.
  QV_FLAW(Text("\"") + name + "\" unit test suite does not exist.");
}

int Test_suite::run_all() {
  Array_of_own<Test_suite>& suites = registry();
  for (int i = 0; i < suites.size(); ++i) suites.at(i).run();
  return suites.size();
}

int Test_suite::failures_since_start() { return failures_reported; }

// remove is repeated until it reports false, so a test listed more than once in a suite is taken
// out of every place.
void Test_suite::forget(Test* test) noexcept {
  Array_of_own<Test_suite>& suites = registry();
  for (int i = 0; i < suites.size(); ++i)
    while (suites.at(i).remove(test)) {
    }
}

void Test_suite::add(Test* test) {
  test->set_output(output_);
  tests_.push_back(test);
}

bool Test_suite::remove(Test* test) {
  const auto found = std::find(tests_.begin(), tests_.end(), test);
  if (found == tests_.end()) return false;
  tests_.erase(found);
  return true;
}

void Test_suite::run() {
  log_record("\n");
  log_record(rule);
  log_record("            Test suite ");
  log_record(Text("\"") + name_ + "\"\n");
  log_record(rule);
  // A test made while the suite runs joins the end of the list and runs in this pass.
  for (std::size_t i = 0; i < tests_.size(); ++i) tests_[i]->run();
  log_record("\n");
  // The count comes from the tests' last runs, which is this pass; it is added to the process
  // total even when there is no output.
  const int failed = failures();
  failures_reported += failed;
  // " failures " ends in a space and " (" starts with one, so 3 failures in demo print "====>   3
  // failures  (demo)".
  if (output_) output_->print_line(Text("====>   ") + Text(failed) + " failures " + " (" + name_ + ")");
}

void Test_suite::sort() {
  std::vector<std::pair<Text, Test*>> named;
  for (Test* t : tests_) named.emplace_back(t->type_name(), t);
  // strcmp compares as unsigned characters: upper-case letters before lower-case ones.
  std::stable_sort(named.begin(), named.end(), [](const std::pair<Text, Test*>& a, const std::pair<Text, Test*>& b) {
    return std::strcmp(a.first.c_str(), b.first.c_str()) < 0;
  });
  tests_.clear();
  // After the stable sort, equal type names sit together, so comparing each test's dynamic type
  // with the previous one keeps the first test of each type; for example [B1, A, B2] sorts to [A,
  // B1, B2] and is kept as [A, B1].
  for (std::size_t i = 0; i < named.size(); ++i)
    if (i == 0 || typeid(*named[i].second) != typeid(*named[i - 1].second)) tests_.push_back(named[i].second);
  log_record("sorted\n");
}

int Test_suite::failures() const {
  int sum = 0;
  // Only tests still listed count, so tests dropped by sort no longer add to the sum.
  for (const Test* t : tests_) sum += t->failed();
  return sum;
}

}  // namespace QV
