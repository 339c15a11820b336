/*
 * Tests of the program's entry: which command lines are refused and with what text, which
 * configuration the first mode switch picks, that the standard stream module gets installed, and
 * how a queued run ends. The fixture resets the prototype repository, the user and the engine
 * start both before and after each test. That way every test builds its configurations and queues
 * from nothing and leaves nothing behind.
 */
#include "Collections/Array_of.h"
#include "Controller/Module.h"
#include "Event/Command.h"
#include "Factory/Application.h"
#include "Factory/Configuration.h"
#include "Factory/Console_configuration.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Program_entry.h"
#include "Util/Flaw.h"
#include "Util/Text.h"
#include "support/Log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Builds an argument vector from the arguments after the program path.
struct Arguments {
  // The program path goes in first, as argv[0]. Each pointer refers to a string's own buffer, so
  // texts is filled before any pointer is taken. The trailing null closes the vector as argv does.
  explicit Arguments(std::vector<std::string> after_program) : texts(std::move(after_program)) {
    texts.insert(texts.begin(), "kestrane");
    for (std::string& t : texts) pointers.push_back(&t[0]);
    pointers.push_back(nullptr);
  }
  // Counts the program path but not the closing null: {"-cs"} gives 2.
  int count() const { return static_cast<int>(texts.size()); }
  char** vector() { return pointers.data(); }
  std::vector<std::string> texts;
  std::vector<char*> pointers;
};

// Returns QV::refusal's text; an empty text means the line is accepted.
std::string refusal(std::vector<std::string> after_program) {
  Arguments a(std::move(after_program));
  return QV::refusal(a.count(), a.vector()).c_str();
}

// Wraps a callable as a command so it can be queued on the registered application.
struct Action : QV::Command {
  explicit Action(std::function<void()> f) : f_(std::move(f)) {}
  void execute() override { f_(); }
  std::function<void()> f_;
};

// Appended after the reasons whenever a line is refused; accepted lines expect no text at all.
const char* const usage = "Usage: kestrane [-g | -graphic | -cs | -console | -ct | -consecutive] | install | uninstall\n";

}  // namespace

TEST(Command_lines, every_mode_runs_and_unknown_or_self_test_switches_are_refused_with_the_reason) {
  const struct {
    std::vector<std::string> arguments;
    std::string reasons;  // empty: accepted
  } cases[] = {
      {{"-cs"}, ""},
      {{"-console"}, ""},
      {{"-ct"}, ""},
      {{"-consecutive", "model.qvl"}, ""},  // no switch: ignored
      {{"-cs", "-g"}, ""},                  // the first mode switch decides
      {{}, ""},
      {{"-g", "-cs"}, ""},
      {{"-graphic"}, ""},
      {{"install"}, ""},
      {{"-g", "-d"}, "The demo and self-test runs are not available yet: \"-d\" is refused.\n"},
      {{"-cs", "-x"}, "Unknown switch \"-x\".\n"},
      {{"-CS"}, "Unknown switch \"-CS\".\n"},
      {{"-ct", "-d", "-test_all"},
       "The demo and self-test runs are not available yet: \"-d\" is refused.\n"
       "The demo and self-test runs are not available yet: \"-test_all\" is refused.\n"},
      {{"-tc", "-tp", "-tt", "-cs"},
       "The demo and self-test runs are not available yet: \"-tc\" is refused.\n"
       "The demo and self-test runs are not available yet: \"-tp\" is refused.\n"
       "The demo and self-test runs are not available yet: \"-tt\" is refused.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    // For example {"-cs", "-x"} expects the unknown-switch line followed by this usage line.
    EXPECT_EQ(refusal(c.arguments), c.reasons.empty() ? "" : c.reasons + usage);
  }
}

class Program_entry : public ::testing::Test {
 protected:
  Program_entry() { reset(); }
  ~Program_entry() override { reset(); }
  // Runs under its own log capture, so whatever the reset logs stays out of the fixture's log.
  static void reset() {
    km_test::Log_capture quiet;
    QV::Prototype_repository::instance().restart();
    QV::User::forget_instance();
    QV::Configuration::forget_engine_start();
  }
  km_test::Log_capture log;
  QV::Array_of_own<QV::Configuration> configurations;
};

TEST_F(Program_entry, the_first_mode_switch_chooses_the_configuration) {
  Arguments a({"-x", "-ct", "-cs"});
  // The unknown "-x" does not stop the choice: "-ct" is the first mode switch and wins over the
  // later "-cs".
  QV::make_configurations(a.count(), a.vector(), configurations);
  ASSERT_EQ(configurations.size(), 1);
  EXPECT_NE(dynamic_cast<QV::Consecutive_configuration*>(&configurations.at(0)), nullptr);
}

TEST_F(Program_entry, the_standard_stream_module_is_part_of_the_program) {
  Arguments a({"-ct"});
  QV::make_configurations(a.count(), a.vector(), configurations);
  QV::install_modules();
  bool listed = false;
  for (int i = 0; i < QV::Module::modules().size(); ++i)
    listed = listed || QV::Module::modules().at(i).name() == QV::Text("Std_streams");
  EXPECT_TRUE(listed);
}

TEST_F(Program_entry, a_queued_run_that_fails_is_reported_and_gives_a_failed_status) {
  Arguments a({"-ct"});
  QV::make_configurations(a.count(), a.vector(), configurations);
  bool ran_after = false;
  // The throw ends the queue: the run reports the thrown text on standard output and returns the
  // failed status, and the second action never runs.
  QV::Application::registered().queue(new Action([] { throw "self-test broke"; }));
  QV::Application::registered().queue(new Action([&] { ran_after = true; }));
  CaptureStdout();
  EXPECT_EQ(QV::run_registered_application(), QV::exit_failed);
  EXPECT_EQ(GetCapturedStdout(), "Exception: self-test broke\n");
  EXPECT_FALSE(ran_after);
}

TEST_F(Program_entry, a_run_whose_queue_succeeds_ends_normally) {
  Arguments a({"-ct"});
  QV::make_configurations(a.count(), a.vector(), configurations);
  int runs = 0;
  QV::Application::registered().queue(new Action([&] { ++runs; }));
  CaptureStdout();
  EXPECT_EQ(QV::run_registered_application(), QV::exit_normal);
  // rfind at position 0 checks that the output starts with "Duration ".
  EXPECT_EQ(GetCapturedStdout().rfind("Duration ", 0), 0u);
  EXPECT_EQ(runs, 1);
}
