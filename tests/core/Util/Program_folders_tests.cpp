/*
 * Tests the program's folder paths. Each folder is a base plus a fixed relative path ending in a
 * slash, returned as a fresh Text on every request. The base can be assigned through base(); while
 * it is empty, each request derives it from the start folder as "start folder/../". The nwchem
 * folders keep the place they had before a base change. These are process-wide settings, so the
 * tests that change them save the old values first and put them back at the end.
 */
#include "Util/Program_folders.h"
#include "support/Program_tree.h"

#include <gtest/gtest.h>

#include <string>

using QV::Program_folders;

// The Program_tree fixture provides root(), which the first test expects as the prefix of every
// folder.
class Program_folders_test : public km_test::Program_tree {};

TEST_F(Program_folders_test, folders_below_the_base) {
  const std::string b = root();
  struct Case {
    QV::Text path;
    std::string expected;
  } cases[] = {
      {Program_folders::work(), b + "Work/"},
      {Program_folders::doc(), b + "doc/"},
      {Program_folders::data(), b + "data/"},
      {Program_folders::report(), b + "Report/"},
      {Program_folders::cp2k(), b + "CP2K/"},
      {Program_folders::firefly(), b + "Firefly/"},
      {Program_folders::images(), b + "data/Images/"},
      {Program_folders::kernels(), b + "data/Kernels/"},
      {Program_folders::repository(), b + "data/Repository/"},
      {Program_folders::amino_acids(), b + "data/Repository/- Amino Acids/"},
      {Program_folders::parameters(), b + "data/Parameters/"},
      {Program_folders::icon(), b + "data/Icon/"},
      {Program_folders::tests(), b + "data/Tests/"},
      {Program_folders::tests_rubbish(), b + "data/TestsRubbish/"},
      {Program_folders::force_field(), b + "data/ForceField/"},
      {Program_folders::nwchem(), b + "nwchem/"},
      {Program_folders::nwchem_bin(), b + "nwchem/bin/"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(c.path.c_str()), c.expected);
}

TEST_F(Program_folders_test, changing_the_base_moves_folders_but_not_nwchem) {
  // Read before the base changes, so the comparison below shows that nwchem does not follow the
  // base.
  const QV::Text nwchem = Program_folders::nwchem();
  // base() returns an assignable reference; every later request builds on the new value.
  Program_folders::base() = "/opt/elsewhere/";
  EXPECT_STREQ(Program_folders::kernels().c_str(), "/opt/elsewhere/data/Kernels/");
  EXPECT_EQ(Program_folders::nwchem(), nwchem);
  // Results are fresh copies: changing one changes nothing else.
  QV::Text r = Program_folders::report();
  r += "x";
  EXPECT_STREQ(Program_folders::report().c_str(), "/opt/elsewhere/Report/");
}

// install_root drops the last three characters of the start folder: "/usr/local/km/bin" becomes
// "/usr/local/km/". A start folder of three or fewer characters gives the empty text.
TEST_F(Program_folders_test, install_root_cuts_three_characters) {
  Program_folders::set_start_folder("/usr/local/km/bin");
  EXPECT_STREQ(Program_folders::install_root().c_str(), "/usr/local/km/");
  Program_folders::set_start_folder("ab");
  EXPECT_STREQ(Program_folders::install_root().c_str(), "");
  Program_folders::set_start_folder("abc");
  EXPECT_STREQ(Program_folders::install_root().c_str(), "");
}

TEST(Program_folders, start_folder_is_the_executables_folder) {
  const std::string saved = Program_folders::start_folder();
  Program_folders::set_start_folder_from_executable();
  const std::string start = Program_folders::start_folder();
  EXPECT_FALSE(start.empty());
  EXPECT_NE(start.back(), '/');
  EXPECT_NE(start.find("tests"), std::string::npos) << start;  // the test program lives in the build's tests folder
  // Restoring the saved folder keeps this test's change out of later tests.
  Program_folders::set_start_folder(saved.c_str());
}

// Without an assigned base, every request derives the base from the start folder as it is at
// that moment; a program that never sets a start folder gets its executable's parent, never
// the file-system root. An assigned base stays until the empty text is assigned.
TEST(Program_folders, the_default_base_follows_the_start_folder) {
  const std::string saved_start = Program_folders::start_folder();
  const std::string saved_base = Program_folders::base().c_str();
  // Emptying the base makes every request below derive it from the start folder.
  Program_folders::base() = "";

  struct Case {
    const char* start;
    // The first start folder appears again last, which shows the derived base is worked out again
    // on each request rather than kept from the first one.
    std::string report;
  } cases[] = {
      {"/srv/km/bin", "/srv/km/bin/../Report/"},
      {"/home/user/km/bin", "/home/user/km/bin/../Report/"},
      {"/srv/km/bin", "/srv/km/bin/../Report/"},
  };
  for (const Case& c : cases) {
    Program_folders::set_start_folder(c.start);
    EXPECT_EQ(std::string(Program_folders::report().c_str()), c.report) << c.start;
  }

  Program_folders::set_start_folder_from_executable();
  const std::string executable_base = std::string(Program_folders::start_folder()) + "/../";
  // An empty start folder falls back to the executable's folder, so the base becomes that folder
  // plus "/../" rather than "/../".
  Program_folders::set_start_folder("");
  EXPECT_EQ(std::string(Program_folders::base().c_str()), executable_base);
  EXPECT_EQ(std::string(Program_folders::data().c_str()), executable_base + "data/");

  Program_folders::base() = "/opt/km/";
  Program_folders::set_start_folder("/elsewhere/bin");
  // An assigned base wins over the start folder until the empty text is assigned again.
  EXPECT_STREQ(Program_folders::work().c_str(), "/opt/km/Work/");
  Program_folders::base() = "";
  EXPECT_STREQ(Program_folders::work().c_str(), "/elsewhere/bin/../Work/");

  Program_folders::set_start_folder(saved_start.c_str());
  Program_folders::base() = saved_base.c_str();
}
