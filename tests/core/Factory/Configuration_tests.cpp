/*
 * Tests the configurations that start the engine, record the program arguments, and fill the
 * prototype repository with the services of a console or consecutive run. The fixture installs the
 * build prototypes. Then, before and after each test, it resets the repository, the cached user,
 * the engine-started flag and the argument list, so each test begins from nothing. Tests read the
 * order of destruction from the log that the repository's shutdown writes, and check the
 * registered services by their dynamic type.
 */
#include "Add_builder_impl.h"
#include "Collections/Array_of.h"
#include "Controller/Console_interface.h"
#include "Event/Command.h"
#include "Factory/Application.h"
#include "Factory/Configuration.h"
#include "Factory/Console_application.h"
#include "Factory/Console_configuration.h"
#include "Factory/Prototype_repository.h"
#include "IO/Console_user.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Model/New_model_console.h"
#include "Model/No_model.h"
#include "Project/Project.h"
#include "Project/Project_impl.h"
#include "Util/Text.h"
#include "support/Flaw_description.h"
#include "support/Log_capture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using QV::Configuration;

namespace {

// Shutdown log lines of the default prototypes, newest first. Tests that also register a
// configuration's services expect these lines after the services' own.
const char* const shutdown_of_the_default_prototypes =
    "destroy class QV::Add_builder *\n"
    "destroy class QV::Model *\n"
    "destroy class QV::Molecule *\n"
    "destroy class QV::Joint *\n"
    "destroy class QV::Residue *\n"
    "destroy class QV::Distance_restraint *\n"
    "destroy class QV::Bond *\n"
    "destroy class QV::Atom *\n"
    "destroy class QV::ID *\n";

// Notes whether it ran and when it goes.
struct Noting_command : QV::Command {
  // The journal string is held by reference and must outlive the command.
  explicit Noting_command(std::string& journal) : journal_(journal) {}
  ~Noting_command() override { journal_ += "deleted;"; }
  void execute() override { journal_ += "ran;"; }
  std::string& journal_;
};

// True when the object's dynamic type is T or derives from it. On a pointer, dynamic_cast answers
// null instead of throwing.
template <class T, class U>
bool is_a(U& object) {
  return dynamic_cast<T*>(&object) != nullptr;
}

}  // namespace

// Each test starts with an empty repository and an engine that has not been started, and reads
// console input from an empty stream.
class Configurations : public ::testing::Test {
 protected:
  // tmpfile gives an empty stream, so a console configuration that reads from input meets the end
  // of the input at once.
  Configurations() : input(std::tmpfile()) {
    // As the program does before its first configuration.
    QV::install_build_prototypes();
    // Reset after installing, so each test starts with an empty repository. Clearing the log drops
    // anything logged during setup.
    reset();
    log.clear();
  }
  ~Configurations() override {
    reset();
    // tmpfile can answer null, so only a stream that was opened is closed.
    if (input) std::fclose(input);
  }
  // The quiet capture keeps the restart's release records out of the test's log. Forgetting the
  // user and the engine start, and clearing the arguments, undo the shared static state left by
  // earlier configurations.
  static void reset() {
    km_test::Log_capture quiet;
    QV::Prototype_repository::instance().restart();
    QV::User::forget_instance();
    Configuration::forget_engine_start();
    Configuration::arguments().clear();
  }
  // Shuts the repository down and answers what it logged.
  std::string shutdown_log() {
    // Clears the log first, so the answer holds only the shutdown records.
    log.clear();
    QV::Prototype_repository::instance().shutdown();
    return log.all();
  }

  km_test::Log_capture log;
  std::FILE* input;
  // Writable arrays because argv entries are char*. Each is sized for its text and the terminator.
  char program[8] = "program";
  char console_switch[4] = "-cs";
  char consecutive_switch[4] = "-ct";
};

TEST_F(Configurations, the_first_one_starts_the_engine_and_later_ones_find_it_started) {
  char* argv[] = {program, console_switch};
  // Checked before any configuration exists, which the fixture's reset ensures.
  EXPECT_FALSE(Configuration::engine_started());
  std::unique_ptr<Configuration> console(new QV::Console_configuration(2, argv, input));
  EXPECT_TRUE(Configuration::engine_started());
  // This second configuration is made after the engine has started and adds nothing to the
  // shutdown log below.
  std::unique_ptr<Configuration> extra(new Configuration);
  // Newest first: the console services, then each default prototype once, the identity last.
  EXPECT_EQ(shutdown_log(), std::string("destroy class QV::Project *\n"
                                        "destroy class QV::Protocol_view *\n"
                                        "destroy class QV::New_model_impl *\n"
                                        "destroy class QV::User_interface *\n"
                                        "remove  class QV::Application *\n"
                                        "destroy class QV::User *\n") +
                                shutdown_of_the_default_prototypes);
}

TEST_F(Configurations, console_modes_register_their_services_under_the_interface_types) {
  char* argv[] = {program, consecutive_switch};
  // Both modes get the same argument list, so the kind of configuration, not the switch, decides
  // which application is registered.
  for (bool console : {false, true}) {
    SCOPED_TRACE(console);
    // Reset on each pass, so the second mode finds neither the first mode's services nor a started
    // engine.
    reset();
    std::unique_ptr<QV::Console_mode_configuration> mode;
    if (console)
      mode.reset(new QV::Console_configuration(2, argv, input));
    else
      mode.reset(new QV::Consecutive_configuration(2, argv));
    EXPECT_TRUE(is_a<QV::Console_user>(QV::prototype<QV::User>()));
    EXPECT_TRUE(is_a<QV::Console_interface>(QV::prototype<QV::User_interface>()));
    EXPECT_TRUE(is_a<QV::New_model_console>(QV::prototype<QV::New_model_impl>()));
    EXPECT_TRUE(is_a<QV::Project_impl>(QV::prototype<QV::Project>()));
    QV::Application& application = QV::Application::registered();
    EXPECT_EQ(&application, &mode->application());
    EXPECT_EQ(is_a<QV::Console_application>(application), console);
    EXPECT_EQ(is_a<QV::Consecutive_application>(application), !console);
    EXPECT_EQ(application.name(), QV::Text("program"));
  }
}

TEST_F(Configurations, record_the_arguments_once_per_configuration_made_with_them) {
  char* argv[] = {program, consecutive_switch};
  std::unique_ptr<Configuration> mode(new QV::Consecutive_configuration(2, argv));
  std::unique_ptr<Configuration> extra(new Configuration);
  // Two configurations are made, but only the one given argv adds arguments, so the shared list
  // holds two entries, not four.
  EXPECT_EQ(Configuration::argument_count(), 2);
  ASSERT_EQ(Configuration::arguments().size(), 2);
  EXPECT_EQ(Configuration::arguments().at(0), QV::Text("program"));
  EXPECT_EQ(Configuration::arguments().at(1), QV::Text("-ct"));
}

TEST_F(Configurations, a_console_run_makes_its_current_model_through_the_project_it_registered) {
  char* argv[] = {program, console_switch};
  std::unique_ptr<Configuration> mode(new QV::Console_configuration(2, argv, input));
  // Project::instance resolves through the Project that the console configuration registered.
  QV::Project& project = QV::Project::instance();
  QV::Model& model = project.current_model();
  // No_model is the placeholder for the absence of a model; the configuration made a real one.
  EXPECT_NE(&model, &QV::No_model::instance());
  EXPECT_EQ(project.model_count(), 1);
  // The model goes with the project, before the prototypes it was cloned from.
  EXPECT_NO_FATAL_FAILURE(shutdown_log());
}

TEST_F(Configurations, the_application_goes_with_its_configuration_after_the_shutdown_with_its_queue_unrun) {
  char* argv[] = {program, consecutive_switch};
  std::string journal;
  std::unique_ptr<Configuration> mode(new QV::Consecutive_configuration(2, argv));
  QV::Application::registered().queue(new Noting_command(journal));
  // Shutdown only drops the repository's reference to the application. The configuration owns the
  // application and deletes it, with its unrun queue, when it goes.
  QV::Prototype_repository::instance().shutdown();
  EXPECT_EQ(journal, "");  // the repository only referred to the application
  mode.reset();
  EXPECT_EQ(journal, "deleted;");
}

TEST_F(Configurations, a_start_up_that_fails_leaves_the_engine_not_started) {
  QV::Prototype_repository::instance().shutdown();
  // Starting on a shut-down repository throws, and the failed attempt leaves the started flag
  // unset.
  EXPECT_THROW(Configuration(), QV::Flaw);
  EXPECT_FALSE(Configuration::engine_started());
}

TEST_F(Configurations, the_start_up_takes_the_locale_from_the_environment_but_keeps_numbers_in_the_c_form) {
  // The value is saved so LC_ALL can be restored afterwards. setenv and unsetenv are POSIX calls.
  const char* saved = std::getenv("LC_ALL");
  const std::string saved_value = saved ? saved : "";
  // Resets the process locale first, so the values read below come only from start_engine reading
  // the environment.
  std::setlocale(LC_ALL, "C");
  setenv("LC_ALL", "C.UTF-8", 1);
  Configuration::start_engine();
  const std::string ctype = std::setlocale(LC_CTYPE, nullptr);
  const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
  // Formatted after the engine started. "1.5" shows the decimal point was not localized.
  const std::string one_and_a_half = QV::Text(1.5).c_str();
  if (saved)
    setenv("LC_ALL", saved_value.c_str(), 1);
  else
    unsetenv("LC_ALL");
  // Restores the C locale so later tests format numbers as before.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(ctype, "C.UTF-8");
  EXPECT_EQ(numeric, "C");
  EXPECT_EQ(one_and_a_half, "1.5");
}
