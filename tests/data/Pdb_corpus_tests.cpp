// Every PDB file of Debian's pymol-data, of Biopython's test set (python-biopython-doc) and of
// OpenMM's data (python3-openmm) is read
// through a model's storage part, and the atoms of its first model are checked against a plain
// column count written here, apart from the reader.
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Pdb_attributes.h"
#include "Atom_groups/Bond.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Storable/Model_file.h"
#include "Storable/Storable.h"
#include "support/Log_capture.h"
#include "support/User_tree.h"
#include "support/Installed.h"

#include <gtest/gtest.h>

#include <iostream>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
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

// Deuterium ("D") is hydrogen to the model, which has no element of its own for it.
std::string element_named(const std::string& symbol) { return symbol == "D" ? "H" : symbol; }

// The element of an atom record by the plain rules of the format: the symbol in columns 77-78
// when there is one; otherwise the atom name, where a name in column 13 is a two-letter
// element's (or a long hydrogen name's) and a name in column 14 a one-letter element's.
std::string element_of(const std::string& line) {
  std::string symbol = trimmed(line.size() >= 78 ? line.substr(76, 2) : line.size() >= 77 ? line.substr(76, 1) : "");
  if (symbol.size() == 2) symbol[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[1])));
  if (!symbol.empty()) symbol[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(symbol[0])));
  if (is_symbol(element_named(symbol))) return element_named(symbol);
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

// The atom records a read keeps, as the file holds them: those up to the end of the first model
// (ENDMDL, END or MODEL after atoms), of an atom listed at several alternate locations only the
// first, without their line ends.
std::vector<std::string> kept_records(const std::string& text) {
  std::vector<std::string> kept;
  std::istringstream in(text);
  std::set<std::string> located;
  bool seen = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    const std::string head = trimmed(line.substr(0, 6));
    const std::string record = head.substr(0, head.find(' '));
    if ((record == "ENDMDL" || record == "END" || record == "MODEL") && seen) break;
    if (record != "ATOM" && record != "HETATM") continue;
    seen = true;
    const std::string padded = line + std::string(80, ' ');
    if (padded[16] != ' ' && !located.insert(padded.substr(12, 4) + padded.substr(17, 10)).second) continue;
    kept.push_back(line);
  }
  return kept;
}

// The models after the first one that the file holds: after the ENDMDL or END that ends the
// first model, a MODEL record starts one, and so does an atom record outside any model; a MODEL
// record after the first model's atoms ends it and starts the next.
int later_models(const std::string& text) {
  std::istringstream in(text);
  bool atoms = false, first_ended = false, inside = false;
  int later = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string record = trimmed(line.substr(0, 6));
    const bool atom = record == "ATOM" || record == "HETATM";
    if (!first_ended) {
      atoms = atoms || atom;
      first_ended = atoms && (record == "ENDMDL" || record == "END" || record == "MODEL");
      if (first_ended && record == "MODEL") {
        later = 1;
        inside = true;
      }
    } else if (record == "MODEL" || (atom && !inside)) {
      ++later;
      inside = true;
    } else if (record == "ENDMDL" || record == "END") {
      inside = false;
    }
  }
  return later;
}

// Atom records up to the end of the first model, one per atom: of an atom listed at several
// alternate locations only the first is counted.
Count count_atoms(const std::string& text) {
  Count count;
  for (const std::string& line : kept_records(text)) {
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
  for (const char* folder :
       {"/usr/share/pymol", "/usr/share/doc/python-biopython-doc/Tests/PDB", "/usr/lib/python3/dist-packages/openmm"}) {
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
  if (files.empty()) KM_SKIP_MISSING("pymol-data and python-biopython-doc are not installed");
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
    // A file of one model is not said to hold more; no field of these files is cut short (AMBER's
    // helix_amber.pdb ends each line at column 65, after its temperature factor "0.00").
    std::vector<std::string> models;
    for (const std::string& r : user.reports) {
      if (r.find("first model") != std::string::npos) models.push_back(r);
      EXPECT_EQ(r.find("cut short"), std::string::npos) << file << ": " << r;
      EXPECT_EQ(r.find("cut off"), std::string::npos) << file << ": " << r;
    }
    const int later = later_models(text);
    const std::string left = std::to_string(later) + (later == 1 ? " more model was left." : " more models were left.");
    EXPECT_EQ(models, later == 0 ? std::vector<std::string>{}
                                 : std::vector<std::string>{"warning: Only first model was read; " + left})
        << file;
    EXPECT_EQ(read.elements, expected.elements) << file;
    // A file without atom records (a header alone) is reported as such, and nothing else is.
    std::vector<std::string> errors;
    for (const std::string& r : user.reports)
      if (r.rfind("error", 0) == 0) errors.push_back(r);
    EXPECT_EQ(errors, expected.atoms == 0 ? std::vector<std::string>{"error: No atom could be read from file " + copy + "."}
                                          : std::vector<std::string>{})
        << file;
    user.reports.clear();
  }
}


// The columns of an atom record by the names a save over the file gives them when it can not
// keep them; the numbers among them are kept when they are the same number.
struct Field {
  const char* name;
  std::size_t first, last;
  bool number;
};
const Field fields[] = {
    {"record names of atom records", 1, 6, false}, {"serial numbers of atom records", 7, 11, true},
    {"atom-record column 12", 12, 12, false},      {"atom names", 13, 16, false},
    {"alternate locations", 17, 17, false},        {"residue names", 18, 21, false},
    {"chains", 22, 22, false},                     {"residue numbers", 23, 26, true},
    {"insertion codes", 27, 27, false},            {"atom-record columns 28-30", 28, 30, false},
    {"x coordinates", 31, 38, true},               {"y coordinates", 39, 46, true},
    {"z coordinates", 47, 54, true},               {"occupancies", 55, 60, true},
    {"temperature factors", 61, 66, true},         {"atom-record columns 67-72", 67, 72, false},
    {"segment ids", 73, 76, false},                {"element symbols", 77, 78, false},
    {"formal charges", 79, 80, false},
};

std::string field_of(const std::string& line, const Field& f) {
  return (line + std::string(80, ' ')).substr(f.first - 1, f.last - f.first + 1);
}

// The two fields hold the same: equal text, the same number, or nothing in the read one (the
// writer fills in an element symbol where the file gave none). Element symbols in either case.
bool same(const std::string& read, const std::string& written, const Field& f) {
  if (read == written || trimmed(read).empty()) return true;
  if (f.first == 77) {
    std::string a = trimmed(read), b = trimmed(written);
    for (std::string* s : {&a, &b})
      for (char& c : *s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return a == b;
  }
  if (!f.number) return false;
  try {
    return std::stod(read) == std::stod(written);
  } catch (const std::exception&) {
    return false;
  }
}

// Every sample saved over itself keeps each column of the atom records it keeps, or the question
// before the save named that column with a count; reread, every field of every atom is what the
// first read gave. Segment ids and alternate-location letters, which many samples hold, are
// among the columns kept.
TEST_F(Pdb_corpus, every_debian_sample_saved_over_itself_keeps_its_atom_columns_or_names_them) {
  const std::vector<fs::path> files = corpus();
  if (files.empty()) KM_SKIP_MISSING("pymol-data and python-biopython-doc are not installed");
  const QV::Model_file& pdb = QV::Model_file::by_title("Protein Data Bank");
  std::map<std::string, int> files_with;  // files whose kept records fill the column
  int round_trips = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::string text = contents(file);
    const std::vector<std::string> kept = kept_records(text);
    if (kept.empty()) continue;
    const std::string copy = write_file("Work/sample.pdb", text);
    std::unique_ptr<QV::Model> first(QV::prototype<QV::Model>().clone());
    first->load_replacing(copy.c_str(), "auto detect");
    if (first->atom_count() != static_cast<int>(kept.size())) {
      ADD_FAILURE() << "read " << first->atom_count() << " of " << kept.size() << " atoms";
      continue;
    }
    const std::string lost = pdb.lost_by_rewriting(copy.c_str()).c_str();
    for (const Field& f : {fields[4], fields[5], fields[16], fields[18]})
      for (const std::string& line : kept)
        if (!trimmed(field_of(line, f)).empty() && (f.first != 18 || field_of(line, f)[3] != ' ')) {
          ++files_with[f.name];
          break;
        }
    QV::Text failure;
    ASSERT_TRUE(first->kit().storable().write(false, &failure)) << failure.c_str();
    const std::string written_text = contents(copy);
    const std::vector<std::string> written = kept_records(written_text);
    ASSERT_EQ(written.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
      for (const Field& f : fields)
        if (lost.find(std::string(f.name) + " (") == std::string::npos) {
          EXPECT_TRUE(same(field_of(kept[i], f), field_of(written[i], f), f))
              << f.name << " not named in '" << lost << "'\n" << kept[i] << "\n" << written[i];
        }
    const auto ter_count = [](const std::string& t) {
      std::istringstream in(t);
      int n = 0;
      for (std::string line; std::getline(in, line) && line.rfind("ENDMDL", 0) != 0;) n += line.rfind("TER", 0) == 0;
      return n;
    };
    if (lost.find("serial numbers") == std::string::npos && text.find("\nMODEL") == std::string::npos) {
      EXPECT_EQ(ter_count(written_text), ter_count(text));
    }

    std::unique_ptr<QV::Model> back(QV::prototype<QV::Model>().clone());
    back->load_replacing(copy.c_str(), "auto detect");
    ASSERT_EQ(back->atom_count(), first->atom_count());
    const bool renumbered = lost.find("serial numbers") != std::string::npos;
    for (int i = 0; i < back->atom_count(); ++i) {
      const QV::Pdb_attributes& a = first->atom(i).kit().pdb();
      const QV::Pdb_attributes& b = back->atom(i).kit().pdb();
      const bool equal =
          (renumbered || b.number() == a.number()) && b.name() == a.name() && b.name_column() == a.name_column() &&
          b.residue_name() == a.residue_name() && b.residue_name_column() == a.residue_name_column() &&
          b.residue_number() == a.residue_number() && b.chain_id() == a.chain_id() &&
          b.insertion_code() == a.insertion_code() && b.alternate_location() == a.alternate_location() &&
          b.segment() == a.segment() && b.formal_charge() == a.formal_charge() && b.record() == a.record() &&
          b.has_occupancy() == a.has_occupancy() && b.occupancy() == a.occupancy() &&
          b.has_temperature_factor() == a.has_temperature_factor() && b.temperature_factor() == a.temperature_factor() &&
          back->atom(i).element() == first->atom(i).element() && back->atom(i).charge() == first->atom(i).charge() &&
          std::fabs(back->atom(i).x() - first->atom(i).x()) < 5e-4 &&
          std::fabs(back->atom(i).y() - first->atom(i).y()) < 5e-4 &&
          std::fabs(back->atom(i).z() - first->atom(i).z()) < 5e-4;
      if (!equal) {
        ADD_FAILURE() << "atom " << i << " reads back otherwise: " << kept[static_cast<std::size_t>(i)];
        break;
      }
    }
    ++round_trips;
    user.reports.clear();
  }
  EXPECT_GE(round_trips, 20);
  for (const Field& f : {fields[4], fields[16]}) EXPECT_GT(files_with[f.name], 0) << f.name;
  std::cout << "round trips " << round_trips << "; files with alternate locations " << files_with["alternate locations"]
            << ", segment ids " << files_with["segment ids"] << ", four-letter residue names "
            << files_with["residue names"] << ", formal charges " << files_with["formal charges"] << "\n";
}


// Biopython's a_structure.pdb puts a calcium 0.36 A from the last oxygen of a pyroglutamate
// (PCA) residue and 1.67 A from its carboxyl carbon, overlaps that used to leave the whole model
// bond-less. The residue's own bonds are known from its chemistry; the two overlapping pairs stay
// unbonded and are reported by element and atom number. The calcium is 2.75 A from CA, within
// their bonding limit of min(0.8 * (1.70 + 1.97), 1.2 * (0.77 + 1.74)) = 2.936 A. The file gives
// the ring's fifth atom, DA, the element D: a deuterium, bound to OE (1.21 A) and neither to CG
// (1.57 A) nor to N (1.49 A), so the ring stays open.
TEST_F(Pdb_corpus, a_structure_with_overlapping_atoms_keeps_the_bonds_of_its_other_atoms) {
  const fs::path file = "/usr/share/doc/python-biopython-doc/Tests/PDB/a_structure.pdb.gz";
  if (!fs::exists(file)) KM_SKIP_MISSING("python-biopython-doc is not installed");
  const std::string copy = write_file("Work/a_structure.pdb", contents(file));
  std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
  model->load(copy.c_str(), "auto detect");
  // The first model: N CA CB CG DA OE C O of PCA 1, then the calcium.
  ASSERT_EQ(model->atom_count(), 9);
  std::set<std::pair<int, int>> bonds;
  for (int b = 0; b < model->bond_count(); ++b) {
    int i = -1, j = -1;
    for (int a = 0; a < model->atom_count(); ++a) {
      if (&model->atom(a) == &model->bond(b).atom(0)) i = a;
      if (&model->atom(a) == &model->bond(b).atom(1)) j = a;
    }
    bonds.insert({std::min(i, j), std::max(i, j)});
  }
  // The chain N-CA-CB-CG, the deuterium on OE, the carboxyl CA-C=O, and CA-calcium.
  const std::set<std::pair<int, int>> expected{{0, 1}, {1, 2}, {2, 3}, {4, 5}, {1, 6}, {6, 7}, {1, 8}};
  EXPECT_EQ(bonds, expected);
  // The first pair in the warning, the second one in the log.
  bool warned = false;
  for (const std::string& r : user.reports)
    if (r.find("Atoms C 7 and Ca 9 are too close to each other.") != std::string::npos)
      warned = r.rfind("warning: ", 0) == 0 && r.find("1 more such pairs") != std::string::npos;
  EXPECT_TRUE(warned);
}

}  // namespace
