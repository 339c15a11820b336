/*
 * Captures stdout around Console_user's reports: status, info, warning, error and fatal_error each
 * write a prefix, two spaces and the text as one line. An empty status writes nothing. Inside a
 * catch, fatal_error prints and then passes the handled Flaw on; outside one it only prints.
 * question and both forms of choose throw a Flaw whose message starts with Fix me in, leaving
 * their output arguments untouched.
 */
#include "Collections/Array_of.h"
#include "IO/Console_user.h"
#include "Util/Flaw.h"
#include "support/Log_capture.h"

#include <gtest/gtest.h>

#include <string>

using QV::Console_user;
using QV::Text;

TEST(Console_user, each_report_is_one_prefixed_line) {
  struct Case {
    // A pointer to member lets one loop call all five reports, which share this signature.
    void (Console_user::*report)(const Text&);
    const char* expected;
  } cases[] = {
      {&Console_user::status, "Status:  busy\n"},
      {&Console_user::info, "Info:  busy\n"},
      {&Console_user::warning, "Warning:  busy\n"},
      {&Console_user::error, "Error:  busy\n"},
      {&Console_user::fatal_error, "Fatal error:  busy\n"},
  };
  Console_user user;
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    (user.*c.report)("busy");
    // Captured while stdio's buffer is not flushed by anyone else: the report flushed itself.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
  }
  testing::internal::CaptureStdout();
  // clock prints nothing to the console.
  user.clock();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A file without a comment clears the status: in a console that is no line at all, while the
// other reports keep even an empty text.
TEST(Console_user, an_empty_status_prints_nothing) {
  Console_user user;
  testing::internal::CaptureStdout();
  user.status("");
  user.warning("");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning:  \n");
}

TEST(Console_user, fatal_error_passes_the_handled_failure_on) {
  km_test::Log_capture log;
  Console_user user;
  const QV::Flaw* inner = nullptr;
  const QV::Flaw* outer = nullptr;
  testing::internal::CaptureStdout();
  try {
    try {
      QV_FLAW("Broken");
    } catch (const QV::Flaw& f) {
      inner = &f;
      // fatal_error must leave by throwing; the ADD_FAILURE runs only if it returns.
      user.fatal_error("handled");
      ADD_FAILURE() << "fatal_error returned inside a handler";
    }
  } catch (const QV::Flaw& f) {
    outer = &f;
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Fatal error:  handled\n");
  ASSERT_NE(outer, nullptr);
  // Equal addresses show the outer handler got the very object QV_FLAW threw, not a copy.
  EXPECT_EQ(outer, inner) << "the same failure object goes on";
}

TEST(Console_user, fatal_error_outside_a_handler_only_prints) {
  Console_user user;
  testing::internal::CaptureStdout();
  EXPECT_NO_THROW(user.fatal_error("no failure in hand"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Fatal error:  no failure in hand\n");
}

TEST(Console_user, questions_and_choices_are_not_offered) {
  km_test::Log_capture log;
  Console_user user;
  QV::Array_of_obj<Text> options;
  options.append("a");
  // Preset so that any write by choose shows.
  int index = 7;
  Text choice("kept");
  auto starts_with_fix_me = [](auto f) {
    try {
      f();
    } catch (const QV::Flaw& flaw) {
      // rfind from position 0 can match only at the start, so this is a prefix test.
      return std::string(flaw.message().c_str()).rfind("Fix me in ", 0) == 0;
    }
    return false;
  };
  EXPECT_TRUE(starts_with_fix_me([&] { user.question("Sure?"); }));
  EXPECT_TRUE(starts_with_fix_me([&] { user.choose("Pick", options, index); }));
  EXPECT_TRUE(starts_with_fix_me([&] { user.choose("Pick", options, choice); }));
  EXPECT_EQ(index, 7);
  EXPECT_EQ(choice, Text("kept"));
}
