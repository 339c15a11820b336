// Every PDB file of Debian's pymol-data and of Biopython's test set (python-biopython-doc) is read
// through a model's storage part, and the atoms of its first model are checked against a plain
// column count written here, apart from the reader.
#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "support/Log_capture.h"
#include "support/User_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Count {
  int atoms = 0;
  std::set<std::string> elements;
};

std::string trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

bool is_symbol(const std::string& s) { return !s.empty() && QV::Element::is_element(s.c_str()); }

// The element of an atom record by the plain rules of the format: the symbol in columns 77-78
// when there is one; otherwise the atom name, where a name in column 13 is a two-letter
// element's (or a long hydrogen name's) and a name in column 14 a one-letter element's.
std::string element_of(const std::string& line) {
  std::string symbol = trimmed(line.size() >= 78 ? line.substr(76, 2) : line.size() >= 77 ? line.substr(76, 1) : "");
  if (symbol.size() == 2) symbol[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[1])));
  if (!symbol.empty()) symbol[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(symbol[0])));
  if (is_symbol(symbol)) return symbol;
  std::string name = line.size() >= 16 ? line.substr(12, 4) : (line + "    ").substr(12, 4);
  if (name[0] == ' ' || std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '\'' || name[0] == '*') {
    const std::string one(1, name[1]);
    return is_symbol(one) ? one : "Unknown";
  }
  if (name[0] == 'H' && name.find(' ') == std::string::npos) return "H";
  const std::string two{name[0], static_cast<char>(std::tolower(static_cast<unsigned char>(name[1])))};
  if (is_symbol(two)) return two;
  const std::string one(1, name[0]);
  return name[1] == ' ' && is_symbol(one) ? one : "Unknown";
}

// Atom records up to the end of the first model, one per atom: of an atom listed at several
// alternate locations only the first is counted.
Count count_atoms(const std::string& text) {
  Count count;
  std::istringstream in(text);
  std::string line;
  std::set<std::string> located;
  bool seen = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string head = trimmed(line.substr(0, 6));
    const std::string record = head.substr(0, head.find(' '));
    if (record == "ENDMDL" && seen) break;
    if (record != "ATOM" && record != "HETATM") continue;
    seen = true;
    const std::string padded = line + std::string(80, ' ');
    if (padded[16] != ' ' && !located.insert(padded.substr(12, 4) + padded.substr(17, 10)).second) continue;
    ++count.atoms;
    count.elements.insert(element_of(line));
  }
  return count;
}

// The file's text; ".gz" files through gzip.
std::string contents(const fs::path& file) {
  std::string text;
  if (file.extension() == ".gz") {
    FILE* pipe = popen(("gzip -dc '" + file.string() + "'").c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
    return text;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<fs::path> corpus() {
  std::vector<fs::path> files;
  for (const char* folder : {"/usr/share/pymol", "/usr/share/doc/python-biopython-doc/Tests/PDB"}) {
    if (!fs::exists(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      for (const char* ending : {".pdb", ".ent", ".pdb.gz", ".ent.gz"})
        if (name.size() > std::strlen(ending) && name.compare(name.size() - std::strlen(ending), std::string::npos, ending) == 0)
          files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

class Pdb_corpus : public km_test::User_tree {
 protected:
  void SetUp() override {
    User_tree::SetUp();
    QV::register_default_prototypes();
  }
  km_test::Log_capture log;
};

TEST_F(Pdb_corpus, every_debian_sample_reads_the_atoms_and_elements_of_its_first_model) {
  const std::vector<fs::path> files = corpus();
  if (files.empty()) GTEST_SKIP() << "pymol-data and python-biopython-doc are not installed";
  EXPECT_GE(files.size(), 20u);
  for (const fs::path& file : files) {
    const std::string text = contents(file);
    const Count expected = count_atoms(text);
    const std::string copy = write_file("Work/sample.pdb", text);
    std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
    try {
      model->load(copy.c_str(), "auto detect");
    } catch (const QV::Flaw& flaw) {
      ADD_FAILURE() << file << ": " << flaw.message().c_str();
      continue;
    }
    Count read;
    read.atoms = model->atom_count();
    for (int i = 0; i < model->atom_count(); ++i) read.elements.insert(model->atom(i).element().symbol());
    EXPECT_EQ(read.atoms, expected.atoms) << file;
    EXPECT_EQ(read.elements, expected.elements) << file;
    for (const std::string& r : user.reports) EXPECT_EQ(r.rfind("error", 0), std::string::npos) << file << ": " << r;
    user.reports.clear();
  }
}

}  // namespace
