// Every icon, picture and data file the program names exists in data/: the file-name literals
// of the sources, and every file the icon generator lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path source = KM_SOURCE_DIR;

// Names in the code that are not files of data/: the name a new model carries until it is
// saved, the suffixes that are joined to a force-field name and the patterns that list a folder's
// files ("*.qvl"). Tables (".xls") are left to
// the force-field data tests: most table names in the code are results the program writes
// into its Report folder.
bool not_a_data_file(const std::string& name) {
  return name == "New.qvl" || name[0] == '_' || name[0] == '.' || name[0] == '*';
}

std::set<std::string> named_in_sources() {
  const std::regex literal("\"([^\"/\\\\]*(/[^\"/\\\\]+)?\\.(png|xpm|ico|qvl|ff|cnf|conf))\"");
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(source / "src")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    for (auto m = std::sregex_iterator(s.begin(), s.end(), literal); m != std::sregex_iterator(); ++m) {
      const std::string name = (*m)[1];
      if (!name.empty() && !not_a_data_file(name)) names.insert(name);
    }
  }
  return names;
}

// Whether data/ holds the file (with its sub-folder, when the name gives one) in some folder.
bool in_data(const std::string& name) {
  for (const auto& entry : fs::recursive_directory_iterator(source / "data")) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().generic_string();
    if (path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
        path[path.size() - name.size() - 1] == '/')
      return true;
  }
  return false;
}

TEST(Named_data_files, every_file_name_in_the_sources_is_in_data) {
  const std::set<std::string> names = named_in_sources();
  // The scan finds what the shell names (the start picture, the window and player icons).
  for (const char* known : {"Kestranus_1_700.png", "none-16.png", "Player/Start.png", "default.ff"})
    EXPECT_EQ(names.count(known), 1u) << known;
  for (const std::string& name : names) EXPECT_TRUE(in_data(name)) << name << " is named in src/ but not in data/";
}

TEST(Named_data_files, every_file_the_icon_generator_lists_is_in_data) {
  std::ifstream list(source / "tools" / "icon_list.txt");
  ASSERT_TRUE(list.good());
  std::string line;
  int files = 0;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    ++files;
    const fs::path file = source / "data" / line;
    EXPECT_TRUE(fs::is_regular_file(file)) << line;
    if (fs::is_regular_file(file)) {
      std::ifstream in(file, std::ios::binary);
      char head[8] = {};
      in.read(head, 8);
      EXPECT_EQ(std::string(head + 1, 3), "PNG") << line;
    }
  }
  EXPECT_GT(files, 0);
  // The kernel buttons and the tool-bar icons of the menus are among them.
  for (const char* wanted : {"Kernels/CH4.png", "Kernels/Benzene.png", "Icon/32/open.png", "Icon/32/crystal.png",
                             "Icon/Player/Tune.png", "Images/Kestranus_1_700.png"})
    EXPECT_TRUE(fs::is_regular_file(source / "data" / wanted)) << wanted;
}

}  // namespace
