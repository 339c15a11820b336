// The help page (Help > Contents, doc/Documents.html) and the README say the same of what a
// saved file keeps.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string whole(const std::string& file) {
  std::ifstream in(file);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs of white space (line ends included) become one blank.
std::string collapsed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  return out;
}

// The items of a list "a, b, c and d: e, f" up to its first ';', without a leading "and ".
std::vector<std::string> items(std::string list) {
  list = list.substr(0, list.find(';'));
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < list.size()) {
    std::size_t end = list.find_first_of(",:", at);
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(at, end - at);
    while (!item.empty() && item.front() == ' ') item.erase(0, 1);
    if (item.rfind("and ", 0) == 0) item.erase(0, 4);
    if (!item.empty()) out.push_back(item);
    at = end + 1;
  }
  return out;
}

// Every item the README's format list gives for PDB files stands on the help page too.
TEST(Format_documents, the_help_page_names_everything_the_readme_says_a_pdb_file_keeps) {
  const std::string readme = collapsed(whole(std::string(KM_SOURCE_DIR) + "/README.md"));
  const std::string page = collapsed(whole(std::string(KM_SOURCE_DIR) + "/doc/Documents.html"));
  const std::string start = "- PDB: ";
  const std::size_t at = readme.find(start);
  ASSERT_NE(at, std::string::npos) << "the README has no PDB entry in its format list";
  const std::vector<std::string> kept = items(readme.substr(at + start.size()));
  ASSERT_GE(kept.size(), 10u);
  for (const std::string& item : kept) EXPECT_NE(page.find(item), std::string::npos) << item;
}

}  // namespace
