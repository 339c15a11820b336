/*
 * Tests the two run loops of an application: a consecutive one that empties a command queue, and a
 * console one that also reads lines from a given input until a quit word or the end of the input.
 * Step commands append "run" and "delete" entries to a shared journal, so each test can check the
 * order in which the application runs and deletes what was queued. Input gives the console a
 * temporary stream, and the part left unread shows where reading stopped. Captured standard output
 * and log records are compared to check the duration report and the failure reports made by
 * report_console_failure.
 */
#include "Event/Command.h"
#include "Factory/Application.h"
#include "Factory/Console_application.h"
#include "Util/DbC.h"
#include "Util/Flaw.h"
#include "Util/Text.h"
#include "support/Flaw_description.h"
#include "support/Log_capture.h"

#include "timer/Platform_timer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Runs its action and notes when it runs and when it goes.
struct Step : QV::Command {
  // The journal is held by reference, so the vector must outlive every Step. The action defaults
  // to empty, and execute then skips it.
  Step(std::string name, std::vector<std::string>& journal, std::function<void()> action = {})
      : name_(std::move(name)), journal_(journal), action_(std::move(action)) {}
  // The delete entry shows that the application deletes each command after running it. It also
  // shows that unrun commands are deleted when the application goes.
  ~Step() override { journal_.push_back("delete " + name_); }
  // The run is recorded before the action, so a Step whose action throws still leaves "run X" in
  // the journal.
  void execute() override {
    journal_.push_back("run " + name_);
    if (action_) action_();
  }
  std::string name_;
  std::vector<std::string>& journal_;
  std::function<void()> action_;
};

// A writable array because arguments holds char*. Its text is what the application answers as its
// name.
char program[] = "/opt/km/bin/kestrane";
char* arguments[] = {program};

// A console input holding the text, read from the start.
struct Input {
  // tmpfile gives an unnamed read-write stream that is removed on close. Rewinding puts the read
  // position back at the start, so the console reads the text from its first character.
  explicit Input(const std::string& text) : file(std::tmpfile()) {
    std::fputs(text.c_str(), file);
    std::rewind(file);
  }
  ~Input() { std::fclose(file); }
  // Reads what the console left unread, one character at a time up to EOF. Comparing it with the
  // expected remainder shows exactly where reading stopped.
  std::string rest() {
    std::string s;
    for (int c; (c = std::fgetc(file)) != EOF;) s += static_cast<char>(c);
    return s;
  }
  std::FILE* file;
};

// The output ends its line; the log keeps the report and then two line ends.
const std::regex duration_report("Duration [0-9.e+-]+ sec\\.\n");

// A counter source that always fails, so the timer finds no high-resolution counter.
bool no_counter(std::int64_t&) { return false; }

}  // namespace

// The log capture collects each test's log records, and the journal collects the Step entries.
class Applications : public ::testing::Test {
 protected:
  km_test::Log_capture log;
  std::vector<std::string> journal;
};

TEST_F(Applications, the_consecutive_run_empties_the_queue_in_order_and_reports_its_duration) {
  QV::Consecutive_application application(1, arguments);
  EXPECT_EQ(application.name(), QV::Text(program));
  application.queue(new Step("A", journal));
  // A command queued while running runs in the same pass.
  application.queue(new Step("B", journal, [&] { application.queue(new Step("late", journal)); }));
  application.queue(new Step("C", journal));
  CaptureStdout();
  EXPECT_EQ(application.run(), 0);
  const std::string out = GetCapturedStdout();
  // The late step runs after C because it was appended to the end of the queue while B ran. Each
  // step is deleted right after it runs, before the next one starts.
  EXPECT_EQ(journal, (std::vector<std::string>{"run A", "delete A", "run B", "delete B", "run C", "delete C",
                                               "run late", "delete late"}));
  EXPECT_EQ(application.queued_count(), 0);
  EXPECT_TRUE(std::regex_match(out, duration_report)) << out;
  // There are two records: the duration report, which the output shows followed by one line end,
  // and a separate record of two line ends.
  ASSERT_EQ(log.records().size(), 2u);
  EXPECT_EQ(log.records()[0] + "\n", out);
  EXPECT_EQ(log.records()[1], "\n\n");
}

TEST_F(Applications, a_failing_command_leaves_the_run_with_the_rest_still_queued_and_never_run) {
  // Held through the base pointer, so that reset() at the end deletes the application and shows
  // what becomes of the commands still queued.
  std::unique_ptr<QV::Application> application(new QV::Consecutive_application(1, arguments));
  application->queue(new Step("A", journal, [] { QV_FLAW("broken"); }));
  application->queue(new Step("B", journal));
  application->queue(new Step("C", journal));
  CaptureStdout();
  // flaw_description runs the lambda and answers the text of the flaw it throws. The failing A is
  // still deleted although its action threw.
  EXPECT_EQ(km_test::flaw_description([&] { application->run(); }), "broken");
  EXPECT_EQ(GetCapturedStdout(), "");  // no duration after a failure
  // B and C stay queued, because the run stops at the first failure instead of skipping past it.
  EXPECT_EQ(application->queued_count(), 2);
  EXPECT_EQ(journal, (std::vector<std::string>{"run A", "delete A"}));
  application.reset();
  // Destroying the application deletes B and C without running them.
  EXPECT_EQ(journal, (std::vector<std::string>{"run A", "delete A", "delete B", "delete C"}));
}

TEST_F(Applications, without_a_counter_nothing_runs) {
  // Swaps the counter source for the whole loop. The previous source is kept and restored
  // afterwards, so later tests use the real counter again.
  const platform::Counter_source before = platform::set_counter_source(&no_counter);
  for (bool console : {false, true}) {
    Input input("");
    std::unique_ptr<QV::Application> application;
    if (console)
      application.reset(new QV::Console_application(1, arguments, input.file));
    else
      application.reset(new QV::Consecutive_application(1, arguments));
    application->queue(new Step("A", journal));
    const char* thrown = nullptr;
    // The timer failure is thrown as a C string, not a Flaw, so it is caught as const char*.
    try {
      application->run();
    } catch (const char* s) {
      thrown = s;
    }
    ASSERT_NE(thrown, nullptr);
    EXPECT_STREQ(thrown, "Does not support a high-resolution performance counter.");
    // A never runs, so it stays queued. It is deleted with the application at the end of each
    // pass, which gives two delete entries and no run entry.
    EXPECT_EQ(application->queued_count(), 1);
  }
  platform::set_counter_source(before);
  EXPECT_EQ(journal, (std::vector<std::string>{"delete A", "delete A"}));
}

TEST_F(Applications, a_queued_null_command_is_refused) {
  QV::Consecutive_application application(1, arguments);
  EXPECT_EQ(km_test::flaw_description([&] { application.queue(nullptr); }), "A queued command can not be null.");
}

// Only the whole lines "quit", "q" and "Q" end the loop. "Quit", "exit" and lines with surrounding
// spaces are read past, and the line after the quit word stays unread.
TEST_F(Applications, the_console_reads_until_a_whole_quit_word_or_the_end_of_the_input) {
  const struct {
    const char* input;
    const char* left;  // what the console did not read
  } cases[] = {
      {"text\n\nquit\nafter\n", "after\n"},
      {"Quit\nq \n Q\nQ\nafter\n", "after\n"},
      {"exit\nq\n", "q\n"},
      {"quit\r\nafter\n", "after\n"},  // CR LF line ends
      {"one\ntwo\n", ""},             // the end of the input ends the loop
      {"q", ""},                      // a last line without its line end
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Input input(c.input);
    QV::Console_application application(1, arguments, input.file);
    application.queue(new Step("A", journal));
    CaptureStdout();
    EXPECT_EQ(application.run(), 0);
    const std::string out = GetCapturedStdout();
    EXPECT_TRUE(std::regex_match(out, duration_report)) << out;
    EXPECT_EQ(input.rest(), c.left);
    EXPECT_EQ(application.queued_count(), 0);
  }
}

TEST_F(Applications, the_console_reads_a_line_longer_than_its_buffer_as_one_line) {
  // The 5000-character line is followed by quit, so leaving exactly "after\n" unread shows that
  // the long line was read through and reading stopped at quit.
  Input input(std::string(5000, 'x') + "\nquit\nafter\n");
  QV::Console_application application(1, arguments, input.file);
  CaptureStdout();
  application.run();
  GetCapturedStdout();
  EXPECT_EQ(input.rest(), "after\n");
}

// Each case throws a different kind of exception, catches it with catch (...), and reports it.
// Both the printed text and the log records written by report_console_failure are then checked.
TEST_F(Applications, console_failures_are_reported_by_kind_on_the_output_and_in_the_log) {
  const struct {
    std::function<void()> raise;
    std::string out;
    std::vector<std::string> records;
  } cases[] = {
      {[] { throw QV::DbC::Contract_violation("contract"); }, "contract", {"\n"}},
      {[] { throw "gone"; }, "Exception: gone", {"\n\n", "Exception: ", "gone", "\n\n"}},
      {[] { throw std::runtime_error("bad"); },
       "std::exception: class std::runtime_error\nbad\n",
       {"\n\n", "std::exception: class std::runtime_error\nbad\n", "\n"}},
      {[] { throw 42; },
       "Console_application crash: Unknown exception\n",
       {"\n\n", "Console_application crash: Unknown exception\n", "\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    // Clearing the capture for each case keeps the records of earlier cases out of the comparison.
    log.clear();
    CaptureStdout();
    try {
      c.raise();
    } catch (...) {
      QV::report_console_failure();
    }
    EXPECT_EQ(GetCapturedStdout(), c.out);
    EXPECT_EQ(log.records(), c.records);
  }
}

// A flaw writes its own log record before the report. So only the first and last of the four
// records are fixed, and the output must begin with the flaw text followed by " in ".
TEST_F(Applications, a_flaw_is_reported_after_its_own_record) {
  CaptureStdout();
  try {
    QV_FLAW("broken");
  } catch (...) {
    QV::report_console_failure();
  }
  const std::string out = GetCapturedStdout();
  // rfind from position 0 acts as a starts-with test: it answers 0 only when the output begins
  // with that prefix.
  EXPECT_EQ(out.rfind("Flaw: broken in ", 0), 0u) << out;
  ASSERT_EQ(log.records().size(), 4u);
  EXPECT_EQ(log.records()[0], "\n\n!!! Flaw:\n");
  EXPECT_EQ(log.records()[3], "\n");
}
