/*
 * Checks the self-test framework: how a Test counts its checks, formats its summary line and
 * failure reports, catches crashes and marks runs that tested nothing, and how a Test_suite
 * registers, sorts, runs and drops its tests. Scripted_test lets each case give the test body as a
 * lambda, and Recording_output keeps what a test prints. The Self_test_framework fixture restarts
 * the prototype repository, adds a recording user before each test and restarts the repository
 * again afterwards. fresh_suite gives each case a suite name of its own, so tests made by earlier
 * cases never run with it.
 */
#include "Factory/Prototype_repository.h"
#include "IO/Text_output.h"
#include "IO/User.h"
#include "Test/Test.h"
#include "Test/Test_suite.h"
#include "Util/DbC.h"
#include "Util/Flaw.h"
#include "Util/Text.h"
#include "support/Log_capture.h"
#include "support/Recording_user.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Given as the source file of every check, so each failure report ends with a known name and line.
const char* const source_file = "framework_test_source";

// Remembers every line the tests and suites hand to their output.
class Recording_output : public QV::Text_output {
 public:
  // print marks its text with a prefix so a test can tell partial output from whole lines;
  // print_line stores the text unchanged.
  QV::Text_output& print(const QV::Text& text) override {
    lines.push_back(std::string("print: ") + text.c_str());
    return *this;
  }
  QV::Text_output& print_line(const QV::Text& text) override {
    lines.push_back(text.c_str());
    return *this;
  }
  // Kept in the order written; a test that reuses one output clears it between cases.
  std::vector<std::string> lines;
};

}  // namespace

namespace QV {

// A self-test whose body is whatever the test case gives it.
class Scripted_test : public Test {
 public:
  // With no steps the body does nothing, which gives a test that makes no checks at all.
  explicit Scripted_test(const Text& suite, std::function<void(Scripted_test&)> steps = {})
      : Test(suite), steps_(std::move(steps)) {}
  // Public so a test can swap the body between two runs of the same object.
  std::function<void(Scripted_test&)> steps_;

 protected:
  void body() override {
    if (steps_) steps_(*this);
  }
};

// Other classes, so that a suite can be sorted by type name.
class AMBER94_sample_test : public Scripted_test {
 public:
  using Scripted_test::Scripted_test;
};
// Sorted byte by byte, 'M' (0x4D) comes before 'm' (0x6D), so AMBER94_sample_test sorts ahead of
// Amber_sample_test.
class Amber_sample_test : public Scripted_test {
 public:
  using Scripted_test::Scripted_test;
};
class Zeta_sample_test : public Scripted_test {
 public:
  using Scripted_test::Scripted_test;
};

}  // namespace QV

namespace {

class Self_test_framework : public ::testing::Test {
 protected:
  // The repository is restarted before the user is added, so it holds only this fixture's user.
  // The destructor restarts it again while the user member still exists, so the repository keeps
  // no pointer to a user that is gone.
  Self_test_framework() {
    restart_repository();
    QV::Prototype_repository::instance().add(QV::Any(static_cast<QV::User*>(&user)));
  }
  ~Self_test_framework() override { restart_repository(); }
  static void restart_repository() {
    km_test::Log_capture quiet;
    QV::Prototype_repository::instance().restart();
    QV::User::forget_instance();
  }
  // A suite of the registry with a name of the test's own.
  static QV::Test_suite& fresh_suite() {
    // Static for the whole process, so the names run "scratch 1", "scratch 2" and so on and no two
    // cases share a suite.
    static int count = 0;
    const QV::Text name = QV::Text("scratch ") + QV::Text(++count);
    QV::Test_suite::create(name);
    return QV::Test_suite::get(name);
  }

  km_test::Recording_user user;
  // Records everything from construction; tests call clear() just before the step they inspect so
  // setup records are not counted.
  km_test::Log_capture log;
};

}  // namespace

TEST(Self_test_summary, the_line_pads_the_counts_to_22_and_the_name_to_59_characters_then_the_duration) {
  const std::string name22 = "class QV::Abcdefg_test";  // 22 characters
  ASSERT_EQ(name22.size(), 22u);
  const std::string long_name = "class QV::A_test_name_so_long_that_it_passes_column_fifty_nine";
  // Worked example: "Failed 0  Passed 2    " is 22 characters, name22 adds 22, 15 spaces reach
  // column 59 and "0.    sec" adds 9, for the 68 checked at the end. Counts wider than 22 (30 in
  // the 123456 case) and a name past column 59 each get one space. Durations 0.005 and 0.01 both
  // print "0.    ", 0.0123 prints "0.012", 3.456 prints "3.5", and an untested run adds " NO
  // TESTING!".
  const struct {
    int failed, passed;
    std::string name;
    double duration;
    bool untested;
    std::string line;
  } cases[] = {
      {0, 2, name22, 0.005, false, "Failed 0  Passed 2    " + name22 + "               0.    sec"},
      {0, 2, name22, 0.01, false, "Failed 0  Passed 2    " + name22 + "               0.    sec"},
      {1, 0, name22, 0.0123, false, "Failed 1  Passed 0    " + name22 + "               0.012 sec"},
      {0, 12, name22, 3.456, true, "Failed 0  Passed 12   " + name22 + "               3.5 sec NO TESTING!"},
      {123456, 1234567, name22, 0, false,
       "Failed 123456  Passed 1234567 " + name22 + "       0.    sec"},
      {0, 0, long_name, 0, false, "Failed 0  Passed 0    " + long_name + " 0.    sec"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(std::string(QV::Test::summary_line(c.failed, c.passed, c.name.c_str(), c.duration, c.untested).c_str()),
              c.line);
  }
  EXPECT_EQ(std::string(QV::Test::summary_line(0, 2, name22.c_str(), 0, false).c_str()).size(), 68u);
}

TEST_F(Self_test_framework, a_run_writes_its_summary_line_to_the_log_as_one_record_and_a_line_end) {
  QV::Scripted_test test(fresh_suite().name(), [](QV::Scripted_test& t) {
    t.check("", true, "true", source_file, 1);
    t.check("", true, "true", source_file, 2);
  });
  // Drops the records made while the suite and test were set up, so only the run's two records
  // remain.
  log.clear();
  test.run();
  ASSERT_EQ(log.records().size(), 2u);
  EXPECT_EQ(log.records()[0], "Failed 0  Passed 2    class QV::Scripted_test              0.    sec");
  EXPECT_EQ(log.records()[1], "\n");
}

TEST_F(Self_test_framework, check_equal_passes_only_inside_the_tolerance_strictly_and_never_for_a_nan) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A pass needs the difference strictly inside the tolerance: equal values with tolerance 0 fail,
  // a difference of exactly 0.5 against 0.5 fails, and a NaN fails even against 1e300. The last
  // case passes because the difference, near 1.2e8, is below 1e10.
  const struct {
    double a, b, tolerance;
    bool passes;
    std::string failure;
  } cases[] = {
      {1.0, 1.0, 0.0, false, "(1 == 1)"},          {1.0, 1.25, 0.5, true, ""},
      {1.0, 1.5, 0.5, false, "(1 == 1.5)"},        {1.0, 0.5, 0.5, false, "(1 == 0.5)"},
      {2.0, 2.0 + 1e-7, 1e-6, true, ""},           {nan, nan, 1.0, false, "(nan == nan)"},
      {1.0, nan, 1e300, false, "(1 == nan)"},      {123456789.0, 1e-9, 1e10, true, ""},
  };
  Recording_output output;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure + " tolerance " + std::to_string(c.tolerance));
    QV::Scripted_test test(fresh_suite().name(),
                           [&](QV::Scripted_test& t) { t.check_equal(c.a, c.b, c.tolerance, source_file, 42); });
    test.set_output(&output);
    // One output serves every case, so it is emptied before each run.
    output.lines.clear();
    test.run();
    EXPECT_EQ(test.passed(), c.passes ? 1 : 0);
    EXPECT_EQ(test.failed(), c.passes ? 0 : 1);
    if (c.passes) {
      EXPECT_TRUE(output.lines.empty());
    } else {
      ASSERT_EQ(output.lines.size(), 1u);
      // The report holds the type name, the fixed sentence, the two values in parentheses, then
      // the source file and line.
      EXPECT_EQ(output.lines[0], "class QV::Scripted_test failure: \nTwo double values must be equal\n" + c.failure +
                                     ",\nframework_test_source (line 42)");
    }
  }
}

// One of many comparisons made on one line names what it compared before the two values.
TEST_F(Self_test_framework, a_named_comparison_reports_its_name_on_failure_only) {
  Recording_output output;
  QV::Scripted_test test(fresh_suite().name(), [](QV::Scripted_test& t) {
    t.check_equal("Alanine.qvl, bond", 1.0, 1.00001, 1e-4, source_file, 7);
    t.check_equal("Alanine.qvl, angle", 1.0, 2.0, 1e-4, source_file, 7);
  });
  test.set_output(&output);
  test.run();
  // The passing comparison writes nothing; only the failing one puts its name between the header
  // and the sentence.
  EXPECT_EQ(test.passed(), 1);
  EXPECT_EQ(test.failed(), 1);
  EXPECT_EQ(output.lines, std::vector<std::string>{"class QV::Scripted_test failure: \nAlanine.qvl, angle\n"
                                                   "Two double values must be equal\n(1 == 2),\n"
                                                   "framework_test_source (line 7)"});
}

TEST_F(Self_test_framework, a_failed_check_reports_comment_and_expression_in_the_log_and_on_the_output) {
  Recording_output output;
  QV::Scripted_test test(fresh_suite().name(), [](QV::Scripted_test& t) {
    t.check("Length", false, "text.size() == 33", "../src/x/Text_test", 77);
  });
  test.set_output(&output);
  log.clear();
  test.run();
  // The log wraps this report in a "\n" record before it and a "\n\n" record after it, while the
  // output gets the report alone; later log records hold the summary.
  const std::string report = "class QV::Scripted_test failure: \nLength\n(text.size() == 33),\n../src/x/Text_test (line 77)";
  ASSERT_GE(log.records().size(), 3u);
  EXPECT_EQ(log.records()[0], "\n");
  EXPECT_EQ(log.records()[1], report);
  EXPECT_EQ(log.records()[2], "\n\n");
  EXPECT_EQ(output.lines, std::vector<std::string>{report});
  EXPECT_EQ(test.failed(), 1);
}

TEST_F(Self_test_framework, every_kind_of_crash_is_caught_counted_once_and_reported_with_its_text) {
  const struct {
    const char* kind;
    std::function<void()> raise;
    // A contract violation logs only "\n" here, while the other kinds log "Test crash:" and their
    // text; "*" stands for the Flaw's site and time.
    std::vector<std::string> records;  // between the checks and the crash report; "*" matches any record
  } cases[] = {
      {"contract", [] { throw QV::DbC::Contract_violation("broken"); }, {"\n"}},
      {"flaw", [] { QV_FLAW("gone wrong"); }, {"\n\n", "Test crash:\n", "flaw - ", "*", "\n\n"}},
      {"C string", [] { throw "plain words"; }, {"\n\n", "Test crash:\n", "plain words", "\n\n"}},
      {"text", [] { throw QV::Text("a text"); }, {"\n\n", "Test crash:\n", "a text", "\n\n"}},
      {"standard",
       [] { throw std::out_of_range("index 7"); },
       {"\n\n", "Test crash:\n", "standart exception - ", "class std::out_of_range", "\n", "index 7", "\n\n"}},
      {"unknown", [] { throw 42; }, {"\n\n", "Test crash:\nUnknown exception\n\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Recording_output output;
    QV::Scripted_test test(fresh_suite().name(), [&](QV::Scripted_test& t) {
      // Three passing checks before the throw show the crash adds exactly one failure and keeps
      // the passes.
      for (int i = 0; i < 3; ++i) t.check("", true, "true", source_file, i);
      c.raise();
    });
    test.set_output(&output);
    log.clear();
    test.run();
    EXPECT_EQ(test.passed(), 3);
    EXPECT_EQ(test.failed(), 1);
    EXPECT_EQ(test.duration(), 0);  // a first run that crashed keeps the duration it had
    std::vector<std::string> records = log.records();
    // A Flaw writes its own record when it is made: skip it.
    if (std::string(c.kind) == "flaw") records.erase(records.begin(), records.begin() + 3);
    std::vector<std::string> expected = c.records;
    // Every kind ends with the same five records: "\n", the crash line, "\n\n", the summary line
    // and its line end; the summary, whose duration varies, is the second last.
    for (const char* tail : {"\n", "class QV::Scripted_test crash! \n", "\n\n", "*", "\n"}) expected.push_back(tail);
    ASSERT_EQ(records.size(), expected.size()) << log.all();
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (expected[i] != "*") {
        EXPECT_EQ(records[i], expected[i]) << i;
      }
    // rfind from position 0 returning 0 tests that the summary starts with these counts.
    EXPECT_EQ(records[records.size() - 2].rfind("Failed 1  Passed 3 ", 0), 0u) << records[records.size() - 2];
    // The output gets only the crash line, not the text of the exception.
    EXPECT_EQ(output.lines, std::vector<std::string>{"class QV::Scripted_test crash! \n"});
  }
}

// A run is untested only if some mark_if_untested call has no check since the start or the
// previous mark: "mc" and "cmm" mark, "cmcm" does not, and "" never marks.
TEST_F(Self_test_framework, a_run_marks_no_testing_only_when_a_mark_follows_no_new_check) {
  const struct {
    const char* steps;  // c: a check, m: mark_if_untested
    bool untested;
  } cases[] = {{"", false}, {"cc", false}, {"cmcm", false}, {"mc", true}, {"cmm", true}, {"cmcmm", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    QV::Scripted_test test(fresh_suite().name(), [&](QV::Scripted_test& t) {
      for (const char* s = c.steps; *s; ++s)
        if (*s == 'c')
          t.check("", true, "true", source_file, 1);
        else
          t.mark_if_untested();
    });
    test.run();
    EXPECT_EQ(test.untested(), c.untested);
    // The flag belongs to one run: it is cleared when the next starts.
    test.steps_ = [](QV::Scripted_test& t) { t.check("", true, "true", source_file, 1); };
    test.run();
    EXPECT_FALSE(test.untested());
  }
}

TEST_F(Self_test_framework, the_registry_holds_the_four_suites_and_refuses_any_other_name) {
  for (const char* name : {"correctness", "performance", "demo", "temporary"}) {
    SCOPED_TRACE(name);
    // The four names are present right after the fixture's restart.
    EXPECT_EQ(std::string(QV::Test_suite::get(name).name().c_str()), name);
  }
  // Lookup is exact: a different case, a trailing space or an empty name throws a Flaw whose
  // message starts with the quoted name.
  for (const char* name : {"Correctness", "correctness ", ""}) {
    SCOPED_TRACE(name);
    try {
      QV::Test_suite::get(name);
      ADD_FAILURE() << "no Flaw";
    } catch (const QV::Flaw& f) {
      const std::string expected = std::string("\"") + name + "\" unit test suite does not exist. in ";
      EXPECT_EQ(std::string(f.message().c_str()).rfind(expected, 0), 0u) << f.message().c_str();
    }
  }
}

TEST_F(Self_test_framework, a_suite_runs_its_tests_in_list_order_between_its_banner_and_its_closing_line) {
  QV::Test_suite& suite = fresh_suite();
  QV::Scripted_test passing(suite.name(), [](QV::Scripted_test& t) { t.check("", true, "x", source_file, 1); });
  QV::Zeta_sample_test failing(suite.name(), [](QV::Scripted_test& t) {
    t.check("", false, "x", source_file, 1);
    t.check_equal(1, 2, 0.5, source_file, 2);
  });
  log.clear();
  // Cleared so back() is the closing line of this suite's run.
  user.reports.clear();
  suite.run();
  const std::string rule(53, '-');
  const std::string all = log.all();
  // The banner is a blank line, 53 dashes, the quoted name after 12 spaces and 53 dashes again.
  const std::string banner = "\n" + rule + "\n            Test suite \"" + suite.name().c_str() + "\"\n" + rule + "\n";
  EXPECT_EQ(all.rfind(banner, 0), 0u) << all;
  const std::size_t first = all.find("class QV::Scripted_test ");
  const std::size_t second = all.find("Failed 2  Passed 0    class QV::Zeta_sample_test");
  EXPECT_LT(first, second);
  EXPECT_NE(second, std::string::npos) << all;
  EXPECT_EQ(all.substr(all.size() - 2), "\n\n");
  // Both failures come from the Zeta test: the false check and 1 against 2 with tolerance 0.5.
  EXPECT_EQ(suite.failures(), 2);
  ASSERT_FALSE(user.reports.empty());
  // The suite's closing line goes to the user as information: "failures" and two blanks.
  EXPECT_EQ(user.reports.back(), std::string("info: ====>   2 failures  (") + suite.name().c_str() + ")\n");
}

TEST_F(Self_test_framework, sorting_orders_by_type_name_byte_by_byte_and_keeps_one_test_of_each_class) {
  QV::Test_suite& suite = fresh_suite();
  QV::Zeta_sample_test zeta(suite.name());
  QV::Amber_sample_test amber_1(suite.name());
  QV::Scripted_test scripted(suite.name());
  // Five tests with two of the Amber class; after sorting the list holds four, one per class name.
  QV::AMBER94_sample_test amber94(suite.name());
  QV::Amber_sample_test amber_2(suite.name());
  log.clear();
  suite.sort();
  std::vector<std::string> names;
  for (const QV::Test* t : suite.tests()) names.push_back(t->type_name().c_str());
  const std::vector<std::string> expected = {"class QV::AMBER94_sample_test", "class QV::Amber_sample_test",
                                             "class QV::Scripted_test", "class QV::Zeta_sample_test"};
  EXPECT_EQ(names, expected);
  // Sorting logs a single record and nothing per test.
  EXPECT_EQ(log.records(), std::vector<std::string>{"sorted\n"});
  // Sorting again changes nothing.
  suite.sort();
  names.clear();
  for (const QV::Test* t : suite.tests()) names.push_back(t->type_name().c_str());
  EXPECT_EQ(names, expected);
}

TEST_F(Self_test_framework, a_test_that_goes_leaves_its_suite) {
  QV::Test_suite& suite = fresh_suite();
  QV::Scripted_test staying(suite.name());
  {
    // Its destructor takes it off the suite's list, so the count drops back to one when the block
    // ends.
    QV::Scripted_test going(suite.name());
    EXPECT_EQ(suite.tests().size(), 2u);
  }
  ASSERT_EQ(suite.tests().size(), 1u);
  EXPECT_EQ(suite.tests()[0], &staying);
  suite.run();  // must not touch the test that went
  // The remaining test has no steps, so the run adds no failures.
  EXPECT_EQ(suite.failures(), 0);
}
