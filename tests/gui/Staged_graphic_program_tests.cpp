/*
 * Runs the staged program as a child process inside a fresh temporary tree and checks what it
 * prints, logs and stores. The fixture copies the binary into a bin folder beside Report, Work,
 * data and config. It points XDG_CONFIG_HOME at that config folder, so install and uninstall write
 * settings there and not in the user's home, and points LSAN_OPTIONS at a suppression file.
 * Environment_variable puts each variable back when destroyed, so fixture and per-test overrides
 * unwind in reverse order. The graphic tests clear QT_QPA_PLATFORM, set
 * KESTRANE_TEST_QUIT_WHEN_SHOWN and expect the child to end by itself with status 0.
 */
#include "Program_entry.h"
#include "support/Child_program.h"
#include "support/Program_tree.h"
#include "Util/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

namespace fs = std::filesystem;

using km_test::run_child;

namespace {

// KM_STAGE_DIR comes from the build; SetUp asserts this file exists, so a missing stage fails
// every fixture test at its start rather than at the copy.
const std::string staged_program = std::string(KM_STAGE_DIR) + "/bin/kestrane";

// The graphic mode's services and the engine's default prototypes, released newest first.
const char* const graphic_shutdown =
    "destroy class QV::Crystal_builder *\n"
    "destroy class QV::Show_protocol *\n"
    "destroy class QV::Select *\n"
    "destroy class QV::Show_performance *\n"
    "destroy class QV::Show_profiler *\n"
    "destroy class QV::Show_force_field *\n"
    "destroy class QV::About *\n"
    "destroy class QV::Set_Z_viewpoint *\n"
    "destroy class QV::Show_model_movement *\n"
    "destroy class QV::Show_geometry *\n"
    "destroy class QV::Show_information *\n"
    "destroy class QV::Show_monitor *\n"
    "destroy class QV::Discuss *\n"
    "destroy class QV::Contents *\n"
    "destroy class QV::Exit *\n"
    "destroy class QV::Add_model_dialog *\n"
    "destroy class QV::New_model_impl *\n"
    "destroy class QV::User_interface *\n"
    "destroy class QV::User *\n"
    "destroy class QV::Project *\n"
    "destroy class QV::Protocol_view *\n"
    "destroy class QV::Add_builder *\n"
    "destroy class QV::Model *\n"
    "destroy class QV::Molecule *\n"
    "destroy class QV::Joint *\n"
    "destroy class QV::Residue *\n"
    "destroy class QV::Distance_restraint *\n"
    "destroy class QV::Bond *\n"
    "destroy class QV::Atom *\n"
    "destroy class QV::ID *\n";

// Sets an environment variable for the life of the object.
class Environment_variable {
 public:
  // Saves the current value before overwriting it so the destructor can restore it; a null value
  // unsets the variable, which is how the tests clear QT_QPA_PLATFORM.
  Environment_variable(const char* name, const char* value) : name_(name) {
    // The comma operator stores the old text and records that the variable existed, in one
    // statement.
    if (const char* old = std::getenv(name)) saved_ = old, had_ = true;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  // Restores the earlier value, or removes the variable when it was not set before construction.
  ~Environment_variable() {
    if (had_) setenv(name_, saved_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the caller's pointer is kept, so the name must outlive the object; every caller here
  // passes a string literal.
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

}  // namespace

// The staged program copied into a temporary tree, with a settings folder of its own.
class Staged_graphic_program : public ::testing::Test {
 protected:
  // Each test gets its own tree, so no run sees another's settings, log or installed folder.
  void SetUp() override {
    ASSERT_TRUE(fs::exists(staged_program)) << staged_program;
    root = km_test::make_temp_folder("km-graphic-");
    for (const char* d : {"bin", "Report", "Work", "data", "config"}) fs::create_directories(root + d);
    program = root + "bin/kestrane";
    fs::copy_file(staged_program, program);
    // Qt's per-user settings on Linux go under XDG_CONFIG_HOME; the install test reads
    // config/Kestrane/<name>.conf from here.
    settings = std::make_unique<Environment_variable>("XDG_CONFIG_HOME", (root + "config").c_str());
    // In the sanitizer build: the session bus library that Qt's X11 platform loads keeps a
    // buffer to the end of the process; that is not the program's leak.
    std::ofstream(root + "lsan.supp") << "leak:libdbus-1.so\n";
    // The child inherits this environment, and LeakSanitizer in it reads LSAN_OPTIONS at start-up.
    leaks = std::make_unique<Environment_variable>("LSAN_OPTIONS", ("suppressions=" + root + "lsan.supp").c_str());
  }
  // Resets in the reverse order of SetUp, so LSAN_OPTIONS is restored before XDG_CONFIG_HOME, and
  // the tree is removed last.
  void TearDown() override {
    leaks.reset();
    settings.reset();
    km_test::remove_tree(root);
  }
  std::string log() const { return km_test::whole_file(root + "Report/_log.txt"); }
  // canonical resolves links in the temporary path, matching the resolved folder that the program
  // prints after "Start at".
  std::string bin() const { return fs::canonical(root + "bin").string(); }

  std::string root;
  std::string program;
  std::unique_ptr<Environment_variable> settings;
  std::unique_ptr<Environment_variable> leaks;
};

// Each '/' and '\\' becomes '_': "/opt/km/bin/kestrane" gives "_opt_km_bin_kestrane", and a bare
// name is kept as it is.
TEST(Settings_name, a_program_path_becomes_one_file_name) {
  EXPECT_EQ(std::string(QV::settings_application_name("/opt/km/bin/kestrane").c_str()), "_opt_km_bin_kestrane");
  EXPECT_EQ(std::string(QV::settings_application_name("kestrane").c_str()), "kestrane");
  EXPECT_EQ(std::string(QV::settings_application_name("a\\b").c_str()), "a_b");
}

// Install prints the start line, a blank line and the resolved bin folder, logs it, and stores
// bin=<folder> in a file named from the program path; uninstall drops that key again.
TEST_F(Staged_graphic_program, install_and_uninstall_say_so_and_store_or_forget_the_folder) {
  km_test::Child_run run = run_child(program, {"install"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Start at " + bin() + "\n\nInstalled in " + bin() + "\n");
  EXPECT_NE(log().find("Installed in " + bin() + "\n"), std::string::npos) << log();
  const std::string stored = km_test::whole_file(root + "config/Kestrane/" +
                                                 QV::settings_application_name(program.c_str()).c_str() + ".conf");
  EXPECT_NE(stored.find("bin=" + bin()), std::string::npos) << stored;

  run = run_child(program, {"uninstall"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Start at " + bin() + "\n\nUninstalled " + bin() + "\n");
  EXPECT_EQ(km_test::whole_file(root + "config/Kestrane/" + QV::settings_application_name(program.c_str()).c_str() +
                                ".conf")
                .find("bin="),
            std::string::npos);
}

// "BIN" is rejected as well as "tools", so the name check is case-sensitive. Status 1 with no
// "Duration" line shows the program stops before any work.
TEST_F(Staged_graphic_program, a_folder_stored_that_does_not_end_in_bin_stops_the_start) {
  for (const char* folder : {"tools", "BIN"}) {
    SCOPED_TRACE(folder);
    fs::create_directories(root + folder);
    const std::string other = root + folder + "/kestrane";
    fs::copy_file(program, other, fs::copy_options::overwrite_existing);
    ASSERT_EQ(run_child(other, {"install"}).status, 0);
    const km_test::Child_run run = run_child(other, {"-cs"});
    EXPECT_EQ(run.status, 1);
    const std::string message = "Program should be installed in dir /bin\nbut it was installed in " +
                                fs::canonical(root + folder).string();
    EXPECT_NE(run.out.find(message), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Duration"), std::string::npos);
  }
}

// "install" counts only as the sole argument; after -cs it is ignored, and no settings folder is
// created.
TEST_F(Staged_graphic_program, install_with_another_argument_is_an_ordinary_start) {
  const km_test::Child_run run = run_child(program, {"-cs", "install"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("Installed"), std::string::npos);
  EXPECT_FALSE(fs::exists(root + "config/Kestrane"));
}

// Both no arguments and "-g" start the graphic mode. The log is compared whole, so any change in
// the shutdown order or wording breaks this test.
TEST_F(Staged_graphic_program, a_graphic_start_shows_the_window_and_ends_normally_with_the_shutdown_logged) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run the GUI tests under xvfb-run";
  Environment_variable on_screen("QT_QPA_PLATFORM", nullptr);
  Environment_variable quit("KESTRANE_TEST_QUIT_WHEN_SHOWN", "1");
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, std::vector<std::string>{"-g"}}) {
    const km_test::Child_run run = run_child(program, arguments);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "Start at " + bin() + "\n\n");
    // The window's log starts the file anew with the program path and the Work folder.
    EXPECT_EQ(log(), "Start at " + program + "\nWorking folder " + bin() + "/../Work/\n" + graphic_shutdown);
  }
}

// After install, Work is taken from the stored folder's parent, root/Work, and not from
// bin/../Work.
TEST_F(Staged_graphic_program, the_installed_folder_is_the_base_of_a_graphic_start) {
  Environment_variable on_screen("QT_QPA_PLATFORM", nullptr);
  Environment_variable quit("KESTRANE_TEST_QUIT_WHEN_SHOWN", "1");
  ASSERT_EQ(run_child(program, {"install"}).status, 0);
  const km_test::Child_run run = run_child(program, {});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(log().find("Working folder " + fs::canonical(root).string() + "/Work/\n"), std::string::npos) << log();
}

// Each console-only switch is reported on standard error, yet the exit status stays 0 and the
// window opens.
TEST_F(Staged_graphic_program, a_demo_or_test_switch_in_the_graphic_mode_is_reported_and_the_window_still_opens) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run the GUI tests under xvfb-run";
  Environment_variable on_screen("QT_QPA_PLATFORM", nullptr);
  Environment_variable quit("KESTRANE_TEST_QUIT_WHEN_SHOWN", "1");
  for (const char* s : {"-d", "-tc", "-test_all"}) {
    SCOPED_TRACE(s);
    const km_test::Child_run run = run_child(program, {"-g", s});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Start at " + bin() + "\n\n");
    const std::string note = std::string("\"") + s +
                             "\" runs in a console mode only (-cs or -ct); in the graphic mode Ctrl+T runs the "
                             "correctness self-tests. The switch is ignored.\n";
    EXPECT_NE(run.err.find(note), std::string::npos) << run.err;
    // No suite ran.
    EXPECT_EQ(log().find("Test suite"), std::string::npos) << log();
  }
}

// Report is still empty here, so fs::remove deletes it; with no folder for the log file, its lines
// go to standard error.
TEST_F(Staged_graphic_program, without_a_report_folder_the_graphic_log_goes_to_standard_error) {
  Environment_variable on_screen("QT_QPA_PLATFORM", nullptr);
  Environment_variable quit("KESTRANE_TEST_QUIT_WHEN_SHOWN", "1");
  fs::remove(root + "Report");
  const km_test::Child_run run = run_child(program, {});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Working folder "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("destroy class QV::About *\n"), std::string::npos) << run.err;
}
