/*
 * Tests the singleton logger. Records go to a log file in the program tree's Report folder and are
 * flushed at once, and each record is also appended to the shared Log_text, whose listeners run
 * after every record. The tests cover the enabled flag, swapping the output, failing listeners and
 * the fall-back to standard error when the file cannot be opened. Log_text is never cleared
 * between tests, so the checks compare only the tail of its text, while the file starts empty in
 * each test. The Logger_start tests run in child processes, so that the first failure in a process
 * has to create the logger itself.
 */
#include "Event/Command.h"
#include "IO/Log_text.h"
#include "IO/Logger.h"
#include "Util/Flaw.h"
#include "Util/Program_folders.h"
#include "support/Program_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using QV::Logger;
using QV::Text;

namespace {

// Stands in for the log file: it keeps each printed text and counts flushes, so a test can see
// exactly what the logger sends to its output and when it flushes.
struct Recording_output : QV::Text_output {
  std::vector<std::string> prints;
  std::vector<std::string> lines;
  int flushes = 0;
  QV::Text_output& print(const Text& t) override {
    prints.push_back(t.c_str());
    return *this;
  }
  QV::Text_output& print_line(const Text& t) override {
    lines.push_back(t.c_str());
    return *this;
  }
  QV::Text_output& flush() override {
    ++flushes;
    return *this;
  }
};

// Copies all of Log_text. That text keeps growing across tests, so callers compare only its end,
// for example the last 12 characters for "Test 1 text\n".
std::string log_text() { return QV::Log_text::instance().all().c_str(); }

}  // namespace

// The log goes into the fixture's Report folder, truncated at the start of each test.
class Logger_file : public km_test::Program_tree {
 protected:
  void SetUp() override {
    Program_tree::SetUp();
    // The reopen comes after the tree is set up, so the file is opened in this test's fresh Report
    // folder and starts empty.
    Logger::instance().reopen();
  }
  void TearDown() override {
    // Turns logging back on even when a test fails while it is disabled, so later tests still log.
    Logger::instance().enabled = true;
    Program_tree::TearDown();
  }
  std::string log_path() const { return root() + "Report/_log.txt"; }
  std::string log_file() const { return read_file(log_path()); }
};

TEST_F(Logger_file, records_are_written_as_they_are_and_flushed_at_once) {
  EXPECT_EQ(log_file(), "");
  // write returns the logger, so records can be chained; the two records here arrive as one line
  // in the file.
  Logger::instance().write("Test 1 text").write("\n");
  // Read back while the file is still open: nothing may wait in a buffer.
  EXPECT_EQ(log_file(), "Test 1 text\n");
  const std::string all = log_text();
  EXPECT_EQ(all.substr(all.size() - 12), "Test 1 text\n");
}

TEST_F(Logger_file, a_flaw_writes_its_three_records) {
  std::string message;
  try {
    // The flaw message ends with its location, so the expected file text is built from the caught
    // message and not written out.
    QV_FLAW("Broken");
  } catch (const QV::Flaw& f) {
    message = f.message().c_str();
  }
  EXPECT_EQ(log_file(), "\n\n!!! Flaw:\n" + message + "\n\n");
}

TEST_F(Logger_file, nothing_is_written_while_disabled) {
  Logger::instance().write("before");
  const std::string text_before = log_text();
  // While disabled, neither the file nor Log_text grows, not even from the records of a flaw,
  // which is still thrown.
  Logger::instance().enabled = false;
  Logger::instance().write("hidden");
  EXPECT_THROW(QV_FLAW("Expected failure"), QV::Flaw);
  Logger::instance().enabled = true;
  EXPECT_EQ(log_file(), "before");
  EXPECT_EQ(log_text(), text_before);
  Logger::instance().write("after");
  EXPECT_EQ(log_file(), "beforeafter");
}

TEST_F(Logger_file, set_output_hands_back_the_previous_output) {
  Recording_output* recorder = new Recording_output;
  // The logger takes the recorder and hands back the file output it replaces, wrapped in an Own
  // that must hold it.
  QV::Own<QV::Text_output> file = Logger::instance().set_output(recorder);
  ASSERT_TRUE(file.is_valid());
  Logger::instance().write("Test 1 text");
  ASSERT_FALSE(recorder->prints.empty());
  EXPECT_EQ(recorder->prints.back(), "Test 1 text");
  // One write gives exactly one flush, so nothing waits in the output.
  EXPECT_EQ(recorder->flushes, 1);
  const std::string all = log_text();
  EXPECT_EQ(all.substr(all.size() - 11), "Test 1 text");

  // Handing the file back returns the recorder, which then belongs to back; the recorder gets no
  // further prints, so it still holds only one.
  QV::Own<QV::Text_output> back = Logger::instance().set_output(file.release());
  EXPECT_EQ(&back(), recorder);
  Logger::instance().write("to the file again");
  EXPECT_EQ(log_file(), "to the file again");
  EXPECT_EQ(recorder->prints.size(), 1u);
}

TEST_F(Logger_file, a_missing_output_is_refused_and_the_log_goes_on) {
  try {
    // Own refuses a null output by throwing a Flaw, and the logger keeps the output it had, as the
    // write below shows.
    Logger::instance().set_output(nullptr);
    FAIL() << "not thrown";
  } catch (const QV::Flaw& f) {
    EXPECT_NE(std::string(f.message().c_str()).find("class QV::Own<class QV::Text_output> invariant violation: not initialized."),
              std::string::npos)
        << f.message().c_str();
  }
  Logger::instance().write("still logging");
  const std::string file = log_file();
  EXPECT_EQ(file.substr(file.size() - 13), "still logging");
}

TEST_F(Logger_file, direct_writes_skip_the_log_text_and_the_enabled_flag) {
  const std::string text_before = log_text();
  Logger::instance().enabled = false;
  // print, print_line and flush go straight to the output: they ignore the enabled flag and leave
  // Log_text unchanged.
  Logger::instance().print("a").print_line("b").flush();
  Logger::instance().enabled = true;
  EXPECT_EQ(log_file(), "ab\n");
  EXPECT_EQ(log_text(), text_before);
}

TEST_F(Logger_file, listeners_run_once_per_record_after_it_is_in_the_text) {
  struct Listener : QV::Command {
    std::vector<std::string>* seen;
    explicit Listener(std::vector<std::string>* s) : seen(s) {}
    // Copies all of Log_text on each call. The first copy ends in "one" and the second in
    // "onetwo", which shows that each record is already in the text when listeners run.
    void execute() override { seen->push_back(log_text()); }
  };
  std::vector<std::string> seen;
  Listener* listener = new Listener(&seen);
  QV::Log_text::instance().listeners().attach(listener);
  Logger::instance().write("one");
  Logger::instance().write("two");
  QV::Log_text::instance().listeners().detach(listener);
  // After detaching, the third record reaches no listener, so seen keeps two entries.
  Logger::instance().write("three");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].substr(seen[0].size() - 3), "one");
  EXPECT_EQ(seen[1].substr(seen[1].size() - 6), "onetwo");
}

// A listener that fails on every record it is told about (up to a bound, so that a log that
// re-enters it ends instead of overflowing the stack).
struct Failing_listener : QV::Command {
  std::function<void()> fail;
  int calls = 0;
  explicit Failing_listener(std::function<void()> f) : fail(std::move(f)) {}
  void execute() override {
    // Stops failing after 50 calls, so a listener that is re-entered cannot recurse without end.
    if (++calls <= 50) fail();
  }
};

TEST_F(Logger_file, a_failing_listener_is_not_reentered_and_its_failure_is_reported_once) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    std::string reported;
    std::string in_file;
  } cases[] = {
      {"a flaw", [] { QV_FLAW("Listener broke"); }, "A log listener failed: Listener broke in ",
       "\n\n!!! Flaw:\nListener broke in "},
      {"a text", [] { throw Text("Listener refused"); }, "A log listener failed: Listener refused\n", "record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses a fresh listener that fails by raising a Flaw or by throwing a Text.
    Failing_listener* listener = new Failing_listener(c.fail);
    QV::Log_text::instance().listeners().attach(listener);
    // Listener failures are reported on standard error, so it is captured for both records.
    testing::internal::CaptureStderr();
    Logger::instance().write("record one\n");  // returns: the failure goes no further
    Logger::instance().write("record two\n");
    const std::string err = testing::internal::GetCapturedStderr();
    const int calls = listener->calls;
    QV::Log_text::instance().listeners().detach(listener);

    // A flaw's failure writes records of its own; if the listener were run for those, calls would
    // exceed 2.
    EXPECT_EQ(calls, 2) << "once per record written by others";
    const auto first = err.find(c.reported);
    ASSERT_NE(first, std::string::npos) << err;
    const auto second = err.find(c.reported, first + 1);
    ASSERT_NE(second, std::string::npos) << err;
    // The text is found twice and not a third time: one report for each record written.
    EXPECT_EQ(err.find(c.reported, second + 1), std::string::npos) << "reported more than once:\n" << err;
    // Both records are in the file; a failing Flaw's own records as well.
    const std::string file = log_file();
    EXPECT_NE(file.find("record one\n"), std::string::npos) << file;
    EXPECT_NE(file.find("record two\n"), std::string::npos) << file;
    EXPECT_NE(file.find(c.in_file), std::string::npos) << file;
  }
}

TEST_F(Logger_file, a_missing_report_folder_falls_back_to_standard_error) {
  // Without a Report folder, reopen cannot create the log file.
  std::filesystem::remove_all(root() + "Report");
  testing::internal::CaptureStderr();
  Logger::instance().reopen();  // must not throw
  Logger::instance().write("first record\n");
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string failed = "Can not open file " + root() + "Report/_log.txt.";
  const auto at = err.find(failed);
  ASSERT_NE(at, std::string::npos) << err;
  // The failed open is reported once, however many records follow.
  EXPECT_EQ(err.find(failed, at + 1), std::string::npos) << "reported more than once:\n" << err;
  EXPECT_NE(err.find("first record\n"), std::string::npos) << err;

  // Later records, failures included, keep going to standard error.
  testing::internal::CaptureStderr();
  EXPECT_THROW(QV_FLAW("Later failure"), QV::Flaw);
  const std::string later = testing::internal::GetCapturedStderr();
  EXPECT_NE(later.find("\n\n!!! Flaw:\nLater failure in "), std::string::npos) << later;
  // The failed open is not reported again when later records, such as a flaw's, go to standard
  // error.
  EXPECT_EQ(later.find("Can not open file"), std::string::npos) << later;
}

// These run in a fresh process each, where no logger exists yet.
class Logger_start : public ::testing::Test {
 protected:
  // The threadsafe style starts each death-test child by running the test binary again, so the
  // child begins with no logger.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  // In the child: a program tree with or without a Report folder, then the first failure.
  static void first_failure_in_a_tree(bool with_report) {
    const std::string root = km_test::make_temp_folder("km-start-");
    if (with_report) std::filesystem::create_directories(root + "Report");
    // The base folder is set before anything logs, so the logger that the first flaw creates opens
    // its file in this tree.
    QV::Program_folders::base() = root.c_str();
    std::string message;
    try {
      QV_FLAW("First failure");
    } catch (const QV::Flaw& f) {
      message = f.message().c_str();
    }
    Logger::instance().write("next record\n");
    bool as_expected = true;
    if (with_report) {
      std::ifstream in(root + "Report/_log.txt", std::ios::binary);
      const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The file must hold the flaw's records before the next record, so nothing written while the
      // logger was first being created is lost.
      as_expected = file == "\n\n!!! Flaw:\n" + message + "\n\nnext record\n";
    }
    km_test::remove_tree(root);
    // The exit code is how the result reaches the parent, which expects 0.
    std::exit(as_expected ? 0 : 1);
  }
};

TEST_F(Logger_start, the_first_failure_opens_the_log_file) {
  EXPECT_EXIT(first_failure_in_a_tree(true), testing::ExitedWithCode(0), "");
}

TEST_F(Logger_start, without_a_report_folder_the_log_goes_to_standard_error) {
  // The failed open is reported first, then the failure that asked for the logger, then the
  // later record: the program goes on.
  EXPECT_EXIT(first_failure_in_a_tree(false), testing::ExitedWithCode(0),
              "Can not open file [^\n]*/Report/_log\\.txt\\. in [^\n]*\n"
              "(.|\n)*!!! Flaw:\nFirst failure in (.|\n)*next record\n$");
}
