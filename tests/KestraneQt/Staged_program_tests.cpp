#include "support/Child_program.h"
#include "support/Program_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using km_test::run_child;

namespace {

const std::string staged_program = std::string(KM_STAGE_DIR) + "/bin/kestrane";

// Every service of a console mode and every default prototype, released newest first.
const char* const console_shutdown =
    "destroy class QV::Crystal_builder \\*\n"
    "destroy class QV::Project \\*\n"
    "destroy class QV::Protocol_view \\*\n"
    "destroy class QV::New_model_impl \\*\n"
    "destroy class QV::User_interface \\*\n"
    "remove  class QV::Application \\*\n"
    "destroy class QV::User \\*\n"
    "destroy class QV::Add_builder \\*\n"
    "destroy class QV::Model \\*\n"
    "destroy class QV::Molecule \\*\n"
    "destroy class QV::Joint \\*\n"
    "destroy class QV::Residue \\*\n"
    "destroy class QV::Distance_restraint \\*\n"
    "destroy class QV::Bond \\*\n"
    "destroy class QV::Atom \\*\n"
    "destroy class QV::ID \\*\n";

const char* const duration = "Duration [0-9.e+-]+ sec\\.";

// The program's settings (its installation folder) are read from a folder of the test's own,
// never from the user's configuration folder.
void use_own_settings_folder(const std::string& folder) {
  fs::create_directories(folder);
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
}

// The path as a pattern that matches just it.
std::string literally(const std::string& path) {
  return std::regex_replace(path, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

}  // namespace

// The staged program copied into a temporary program tree, so that runs write their log there.
class Staged_program : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(staged_program)) << staged_program;
    root = km_test::make_temp_folder("km-program-");
    for (const char* d : {"bin", "Report", "Work", "data"}) fs::create_directories(root + d);
    program = root + "bin/kestrane";
    fs::copy_file(staged_program, program);
    use_own_settings_folder(root + "config");
  }
  void TearDown() override { km_test::remove_tree(root); }
  std::string log() const { return km_test::whole_file(root + "Report/_log.txt"); }

  std::string root;
  std::string program;
};

TEST(Staged_program_in_place, a_console_run_without_input_ends_normally_with_its_duration) {
  const std::string settings = km_test::make_temp_folder("km-settings-");
  use_own_settings_folder(settings);
  const km_test::Child_run run = run_child(staged_program, {"-cs"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string start_folder = fs::canonical(fs::path(staged_program).parent_path()).string();
  // The last line ends, so that the shell's prompt starts a line of its own.
  EXPECT_TRUE(std::regex_match(run.out, std::regex("Start at " + literally(start_folder) + "\n\n" + duration + "\n")))
      << run.out;
  EXPECT_EQ(run.err, "");
  km_test::remove_tree(settings);
}

TEST_F(Staged_program, the_log_shows_the_run_and_the_release_of_the_repository_newest_first) {
  for (const char* mode : {"-cs", "-console", "-ct", "-consecutive"}) {
    SCOPED_TRACE(mode);
    const km_test::Child_run run = run_child(program, {mode}, "q\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string expected =
        "Start at " + literally(fs::canonical(root + "bin").string()) + "\n\n" + duration + "\n\n" + console_shutdown;
    EXPECT_TRUE(std::regex_match(log(), std::regex(expected))) << log();
  }
}

TEST_F(Staged_program, the_console_reads_its_input_up_to_a_quit_word) {
  const km_test::Child_run run = run_child(program, {"-cs"}, "hello\n\nQuit\nquit\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Duration "), std::string::npos);
}

// Without a display: a bare self-test switch runs in the console mode, which needs none, and
// the graphic mode says that it needs one and ends with a failed status, never an abort.
TEST_F(Staged_program, without_a_display_the_self_tests_run_and_the_graphic_mode_says_why_it_can_not) {
  const km_test::Environment_changes no_display{
      {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt}};
  const km_test::Child_run tests = run_child(program, {"-tt"}, "", no_display);
  EXPECT_EQ(tests.status, 0) << tests.out << tests.err;
  EXPECT_NE(tests.out.find("====>   0 failures  (temporary)"), std::string::npos) << tests.out << tests.err;
  for (const std::vector<std::string>& graphic : {std::vector<std::string>{}, {"-g", "-tt"}}) {
    const km_test::Child_run run = run_child(program, graphic, "", no_display);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("The graphic mode needs a display, and DISPLAY is not set."), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("The console modes (-cs, -ct)"), std::string::npos) << run.err;
  }
  // A display named but not there: Qt can not connect, and the program says so instead.
  const km_test::Child_run absent = run_child(program, {}, "", {{"DISPLAY", ":97531"}, {"QT_QPA_PLATFORM", std::nullopt}});
  EXPECT_EQ(absent.status, 1) << absent.err;
  EXPECT_NE(absent.err.find("The graphic mode can not open its window"), std::string::npos) << absent.err;
}

TEST_F(Staged_program, refuses_an_unknown_switch_before_starting_anything) {
  const km_test::Child_run run = run_child(program, {"-cs", "-zz"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("Unknown switch \"-zz\"."), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(fs::exists(root + "Report/_log.txt"));
}

TEST_F(Staged_program, without_a_report_folder_the_log_goes_to_standard_error) {
  fs::remove(root + "Report");
  const km_test::Child_run run = run_child(program, {"-ct"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("destroy class QV::ID *\n"), std::string::npos) << run.err;
}

TEST_F(Staged_program, a_self_test_run_without_its_data_names_the_tests_that_crashed_and_ends_with_a_failed_status) {
  // The tree's data folder is empty: the input self-test finds no sample file, the table
  // self-test no scratch folder.
  const km_test::Child_run run = run_child(program, {"-ct", "-tc"});
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("Info:  class QV::Input_test crash! \n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Info:  class QV::Table_test crash! \n"), std::string::npos) << run.out;
  EXPECT_NE(log().find("Test crash:\nflaw - Can not open file " + root + "bin/../data/Tests/sample_file.txt."),
            std::string::npos)
      << log();
  // The other self-tests still ran, once.
  const std::string line = "Failed 0  Passed 26   class QV::Text_test ";
  const std::size_t first = log().find(line);
  ASSERT_NE(first, std::string::npos) << log();
  EXPECT_EQ(log().find(line, first + 1), std::string::npos);
}

// The staged program over the staged data, with a scratch folder of its own for the self-tests.
class Staged_program_with_data : public Staged_program {
 protected:
  void SetUp() override {
    Staged_program::SetUp();
    for (const fs::directory_entry& entry : fs::directory_iterator(std::string(KM_STAGE_DIR) + "/data")) {
      const std::string name = entry.path().filename().string();
      if (name == "TestsRubbish")
        fs::create_directories(root + "data/" + name);
      else
        fs::create_directory_symlink(fs::canonical(entry.path()), root + "data/" + name);
    }
  }
};

// A passing run of every suite says nothing that is not a result: no warnings, no empty
// status lines, and only the tests that check nothing by design are marked NO TESTING.
TEST_F(Staged_program_with_data, a_passing_run_of_every_suite_shows_no_warning_and_no_empty_status) {
  const km_test::Child_run run = run_child(program, {"-console", "-ta"});
  ASSERT_EQ(run.status, 0) << run.out << log();
  EXPECT_NE(run.out.find("Info:  ====>   0 failures  (correctness)"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Warning:"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Error:"), std::string::npos) << run.out;
  EXPECT_FALSE(std::regex_search(run.out, std::regex("Status: *\n"))) << run.out;
  std::vector<std::string> untested;
  const std::regex summary("Failed [0-9]+  Passed [0-9]+ +class QV::([A-Za-z0-9_]+) +[^\n]* NO TESTING!");
  const std::string all = log();
  for (std::sregex_iterator m(all.begin(), all.end(), summary), end; m != end; ++m) untested.push_back((*m)[1]);
  EXPECT_EQ(untested, (std::vector<std::string>{"Linear_combination_test", "Pdb_test", "Array_test"})) << all;
}

// A residue whose reference disagrees is named in the failure with the term compared.
TEST_F(Staged_program_with_data, a_failed_residue_comparison_names_the_file_and_the_term) {
  const std::string tests = root + "data/Tests";
  const fs::path shipped = fs::read_symlink(tests);
  fs::remove(tests);
  fs::create_directory(tests);
  for (const fs::directory_entry& entry : fs::directory_iterator(shipped))
    if (entry.path().filename() != "residue_terms.txt")
      fs::create_symlink(entry.path(), tests + "/" + entry.path().filename().string());
  std::string table = km_test::whole_file((shipped / "residue_terms.txt").string());
  // The AMBER94 row of Alanine with its electrostatic term (the last number) off by 1 kcal/mol.
  std::smatch row;
  ASSERT_TRUE(std::regex_search(table, row, std::regex("(AMBER94 .* )(\\S+)( Alanine\\.qvl)")));
  const std::string changed = row[1].str() + std::to_string(std::stod(row[2].str()) - 1) + row[3].str();
  table.replace(row.position(0), row.length(0), changed);
  std::ofstream(tests + "/residue_terms.txt") << table;

  const km_test::Child_run run = run_child(program, {"-console", "-tc"});
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("class QV::AMBER94_interactions_test failure: \nAlanine.qvl, electrostatic\n"
                         "Two double values must be equal\n("),
            std::string::npos)
      << run.out;
}
