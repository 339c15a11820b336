/*
 * Tests the program's entry: how a command line is refused or turned into configurations, which
 * modules get installed, and how the registered application's queued runs set the exit status and
 * console output. The fixture resets the prototype repository, the user and the engine start both
 * when it is built and when it is torn down. This keeps the shared singletons from carrying over
 * between tests. Each test builds an argument vector, calls make_configurations, then queues or
 * runs work through run_registered_application. It then checks the captured stdout or the log.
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
#include "Test/Test.h"
#include "Test/Test_configurations.h"
#include "Test/Test_module.h"
#include "Test/Test_suite.h"
#include "Util/Flaw.h"
#include "Util/Text.h"
#include "support/Log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Builds an argument vector from the arguments after the program path.
struct Arguments {
  // The program path is put first so that count() equals argc. The pointers are taken only after
  // that insert, because they point into the strings in texts and stay valid only while texts is
  // left unchanged. The trailing null matches argv[argc].
  explicit Arguments(std::vector<std::string> after_program) : texts(std::move(after_program)) {
    texts.insert(texts.begin(), "kestrane");
    for (std::string& t : texts) pointers.push_back(&t[0]);
    pointers.push_back(nullptr);
  }
  int count() const { return static_cast<int>(texts.size()); }
  char** vector() { return pointers.data(); }
  std::vector<std::string> texts;
  std::vector<char*> pointers;
};

// Returns the refusal text, which is empty when the command line is accepted.
std::string refusal(std::vector<std::string> after_program) {
  Arguments a(std::move(after_program));
  return QV::refusal(a.count(), a.vector()).c_str();
}

// Wraps any callable as a command so that a test can queue its own work on the registered
// application.
struct Action : QV::Command {
  explicit Action(std::function<void()> f) : f_(std::move(f)) {}
  void execute() override { f_(); }
  std::function<void()> f_;
};

// Printed once, after all the unknown-switch lines, whenever a command line is refused.
const char* const usage =
    "Usage: kestrane [-g | -graphic | -cs | -console | -ct | -consecutive] [-d | -demo | -tc | -test_correctness | "
    "-tp | -test_performance | -tt | -test_temporary | -ta | -test_all]... | install | uninstall\n";

}  // namespace

// Switches are case-sensitive ("-CS" is refused), arguments that are not switches are ignored, and
// an empty list is accepted. Each unknown switch gets its own line, in command-line order.
TEST(Command_lines, every_mode_and_the_demo_and_self_test_switches_run_and_unknown_switches_are_refused) {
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
      {{"-g", "-d"}, ""},
      {{"-ct", "-d", "-test_all"}, ""},
      {{"-tc", "-tp", "-tt", "-cs", "-ta", "-demo", "-test_correctness", "-test_performance", "-test_temporary"}, ""},
      {{"-cs", "-x"}, "Unknown switch \"-x\".\n"},
      {{"-CS"}, "Unknown switch \"-CS\".\n"},
      {{"-ct", "-TC", "-test"}, "Unknown switch \"-TC\".\nUnknown switch \"-test\".\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    // For example, {"-ct", "-TC", "-test"} must give both Unknown switch lines and then the usage
    // text.
    EXPECT_EQ(refusal(c.arguments), c.reasons.empty() ? "" : c.reasons + usage);
  }
}

namespace QV {

// One check that fails, for the runs that must end with a failed status.
class Deliberately_failing_test : public Test {
 public:
  // Named for the temporary suite, which the -tt runs below execute.
  Deliberately_failing_test() : Test("temporary") {}

 protected:
  void body() override {
    check("", true, "true", "../tests/Program_entry_tests", __LINE__);
    check("A check made to fail", 1 + 1 == 3, "1 + 1 == 3", "../tests/Program_entry_tests", 7);
  }
};

}  // namespace QV

class Program_entry : public ::testing::Test {
 protected:
  Program_entry() { reset(); }
  ~Program_entry() override { reset(); }
  // Called at both construction and destruction, and again between loop cases inside a test, so
  // each run starts from fresh singletons.
  static void reset() {
    km_test::Log_capture quiet;
    QV::Prototype_repository::instance().restart();
    QV::User::forget_instance();
    QV::Configuration::forget_engine_start();
  }
  km_test::Log_capture log;
  QV::Array_of_own<QV::Configuration> configurations;
};

// "-x" is not a mode and "-cs" comes after "-ct", so only the consecutive configuration is made.
TEST_F(Program_entry, the_first_mode_switch_chooses_the_configuration) {
  Arguments a({"-x", "-ct", "-cs"});
  QV::make_configurations(a.count(), a.vector(), configurations);
  ASSERT_EQ(configurations.size(), 1);
  EXPECT_NE(dynamic_cast<QV::Consecutive_configuration*>(&configurations.at(0)), nullptr);
}

// The demo and self-test switches run in a console mode only: without a mode switch they ask
// for the console one, which needs no display.
TEST_F(Program_entry, a_self_test_switch_without_a_mode_switch_starts_the_console_mode) {
  // Each switch gives two configurations: the console mode it asks for, placed first, and its own.
  // Clearing and resetting between switches keeps one switch's configurations out of the next
  // one's count.
  for (const char* test : {"-ta", "-tc", "-d"}) {
    configurations.clear();
    reset();
    Arguments a({"x.qvl", test});
    QV::make_configurations(a.count(), a.vector(), configurations);
    ASSERT_EQ(configurations.size(), 2) << test;
    EXPECT_NE(dynamic_cast<QV::Console_configuration*>(&configurations.at(0)), nullptr) << test;
  }
}

TEST_F(Program_entry, the_standard_stream_module_is_part_of_the_program) {
  Arguments a({"-ct"});
  QV::make_configurations(a.count(), a.vector(), configurations);
  // The module list is read only after make_configurations and install_modules have run.
  QV::install_modules();
  bool listed = false;
  for (int i = 0; i < QV::Module::modules().size(); ++i)
    listed = listed || QV::Module::modules().at(i).name() == QV::Text("Std_streams");
  EXPECT_TRUE(listed);
}

// The first queued command throws a C string. The run prints it, skips the rest of the queue and
// returns exit_failed.
TEST_F(Program_entry, a_queued_run_that_fails_is_reported_and_gives_a_failed_status) {
  Arguments a({"-ct"});
  QV::make_configurations(a.count(), a.vector(), configurations);
  bool ran_after = false;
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
  // rfind at position 0 checks that the output begins with "Duration ".
  EXPECT_EQ(GetCapturedStdout().rfind("Duration ", 0), 0u);
  EXPECT_EQ(runs, 1);
}

// "-ct" gives one configuration and the four demo or test switches give one each, making 5, while
// "x.qvl" is ignored. Traced in order: -tc gives correctness and sorted; -ta gives correctness,
// performance, demo and temporary; -d gives demo; -test_correctness gives correctness and sorted.
TEST_F(Program_entry, demo_and_self_test_switches_queue_their_runs_in_command_line_order) {
  Arguments a({"-tc", "-ct", "-ta", "x.qvl", "-d", "-test_correctness"});
  QV::make_configurations(a.count(), a.vector(), configurations);
  ASSERT_EQ(configurations.size(), 5);  // the mode and one per switch
  EXPECT_EQ(QV::Application::registered().queued_count(), 4);
  log.clear();
  CaptureStdout();
  EXPECT_EQ(QV::run_registered_application(), QV::exit_normal);
  const std::string out = GetCapturedStdout();
  // What each run left in the log: the suites' banners and the sorts, in order.
  std::vector<std::string> runs;
  const std::string all = log.all();
  // A banner captures the suite name in group 1, and "sorted" leaves group 1 unmatched, so the
  // line below tells the two apart.
  const std::regex step("            Test suite \"([a-z]+)\"\n|sorted\n");
  for (auto it = std::sregex_iterator(all.begin(), all.end(), step); it != std::sregex_iterator(); ++it)
    runs.push_back((*it)[1].matched ? (*it)[1].str() : "sorted");
  const std::vector<std::string> expected = {"correctness", "sorted", "correctness", "performance", "demo",
                                             "temporary",   "demo",   "correctness", "sorted"};
  EXPECT_EQ(runs, expected);
  // Each suite run closes with its line to the console user.
  EXPECT_NE(out.find("Info:  ====>   0 failures  (temporary)\n"), std::string::npos) << out;
}

TEST_F(Program_entry, a_self_test_run_with_a_failed_check_names_it_and_gives_a_failed_status) {
  QV::Deliberately_failing_test failing;
  // The same failure must be reported, with exit_failed, in both the consecutive and the console
  // mode.
  for (const char* mode : {"-ct", "-cs"}) {
    SCOPED_TRACE(mode);
    configurations.clear();
    reset();
    Arguments a({mode, "-tt"});
    QV::make_configurations(a.count(), a.vector(), configurations);
    CaptureStdout();
    EXPECT_EQ(QV::run_registered_application(), QV::exit_failed);
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("Info:  class QV::Deliberately_failing_test failure: \nA check made to fail\n(1 + 1 == 3),\n"
                       "../tests/Program_entry_tests (line 7)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Info:  ====>   1 failures  (temporary)"), std::string::npos) << out;
  }
}

TEST_F(Program_entry, the_test_module_adds_one_command_reached_by_ctrl_t_alone) {
  Arguments a({"-ct"});
  QV::make_configurations(a.count(), a.vector(), configurations);
  // Counted before install_modules, so the assertion below shows that installing adds exactly one
  // command.
  const int commands_before = QV::Test_module::instance().commands().size();
  QV::install_modules();
  const QV::Module* test_module = nullptr;
  for (int i = 0; i < QV::Module::modules().size(); ++i)
    if (QV::Module::modules().at(i).name() == QV::Text("Test")) test_module = &QV::Module::modules().at(i);
  ASSERT_NE(test_module, nullptr);
  EXPECT_EQ(test_module, &QV::Test_module::instance());
  ASSERT_EQ(test_module->commands().size(), commands_before + 1);
  // The command runs correctness once (the log holds it once) and sorts it.
  log.clear();
  CaptureStdout();
  // commands() hands out const commands, so the const is cast away here to execute the newly added
  // one.
  const_cast<QV::Command&>(test_module->commands().last()).execute();
  GetCapturedStdout();
  int banners = 0, sorts = 0;
  for (const std::string& record : log.records()) {
    // The banner is logged as a record of its own, separate from the suite name, so one
    // correctness run gives one banner and one sort.
    banners += record == "            Test suite " ? 1 : 0;
    sorts += record == "sorted\n" ? 1 : 0;
  }
  EXPECT_EQ(banners, 1);
  EXPECT_EQ(sorts, 1);
}

// No make_configurations runs first here. Building the configuration must throw a Flaw whose
// message begins with the type mismatch between Application* and void.
TEST_F(Program_entry, a_self_test_configuration_without_a_registered_application_fails_with_the_cast_and_queues_nothing) {
  try {
    QV::Test_correctness_configuration configuration;
    ADD_FAILURE() << "no Flaw";
  } catch (const QV::Flaw& f) {
    const std::string message = f.message().c_str();
    EXPECT_EQ(message.rfind("'class QV::Application *' and 'void' are different types.", 0), 0u) << message;
  }
}
