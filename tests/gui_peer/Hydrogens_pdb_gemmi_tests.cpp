// Hydrogens added to a protein read from a PDB file, saved as PDB and read by gemmi (Debian's
// python3-gemmi): each hydrogen stands in its heavy atom's residue and chain under a name of its
// own, the residues stay whole, and the TER records between the chains stay where they were.
#include "Chemistry_shell.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Pdb_attributes.h"
#include "Model/Model.h"
#include "Model/New_model.h"
#include "Panel_free_drawing.h"
#include "Project/Project.h"
#include "support/Child_program.h"
#include "support/Gemmi_peer.h"

#include <QPushButton>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// gemmi's reading of a file's first model: per atom its chain, residue name, number and
// insertion code, its name, element and place.
struct Gemmi_atom {
  std::string chain, residue, number, name, element;
  double xyz[3];
  std::string residue_key() const { return chain + "/" + residue + "/" + number; }
};

std::vector<Gemmi_atom> gemmi_atoms(const std::string& file, int& residues) {
  const std::string script =
      "import sys, gemmi\n"
      "st = gemmi.read_structure(sys.argv[1])\n"
      "print(sum(len(c) for c in st[0]))\n"
      "for ch in st[0]:\n"
      "    for r in ch:\n"
      "        for a in r:\n"
      "            print(repr(ch.name), repr(r.name), repr(str(r.seqid.num) + r.seqid.icode.strip()), repr(a.name),\n"
      "                  a.element.name, a.pos.x, a.pos.y, a.pos.z)\n";
  const km_test::Child_run run = km_test::run_child("/usr/bin/python3", {"-c", script, file});
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream out(run.out);
  residues = -1;
  out >> residues;
  std::vector<Gemmi_atom> atoms;
  const std::regex row("'([^']*)' '([^']*)' '([^']*)' '([^']*)' (\\S+) (\\S+) (\\S+) (\\S+)");
  for (std::string line; std::getline(out, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    atoms.push_back({m[1], m[2], m[3], m[4], m[5], {std::stod(m[6]), std::stod(m[7]), std::stod(m[8])}});
  }
  return atoms;
}

double distance(const Gemmi_atom& a, const Gemmi_atom& b) {
  return std::hypot(a.xyz[0] - b.xyz[0], a.xyz[1] - b.xyz[1], a.xyz[2] - b.xyz[2]);
}

// The residue fields (columns 18-27) of the file's TER records, in order.
std::vector<std::string> chain_ends(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> ends;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("TER", 0) == 0) ends.push_back((line + std::string(27, ' ')).substr(17, 10));
  return ends;
}

class Hydrogens_pdb_gemmi : public km_test::Chemistry_shell {
 protected:
  void SetUp() override {
    Chemistry_shell::SetUp();
    KM_SKIP_WITHOUT_GEMMI();
    fs::copy(fs::path(KM_SOURCE_DIR) / "data/Kernels", root() + "data/Kernels",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  void TearDown() override {
    delete QV::Panel_free_drawing::existing();
    Chemistry_shell::TearDown();
  }
};

// PyMOL's 1tii (six chains of a toxin with its waters and ligands, 7 TER records), opened, given
// its hydrogens by the panel's button and saved as PDB.
TEST_F(Hydrogens_pdb_gemmi, hydrogens_added_to_a_read_protein_take_their_heavy_atoms_residue_and_a_name_of_their_own) {
  const fs::path source = "/usr/share/pymol/data/demo/1tii.pdb";
  if (!fs::exists(source)) KM_SKIP_MISSING("pymol-data is not installed");
  fs::create_directories(root() + "Work");
  const std::string file = root() + "Work/1tii.pdb", saved = root() + "Work/1tii_h.pdb";
  fs::copy_file(source, file, fs::copy_options::overwrite_existing);
  int read_residues = 0;
  const std::vector<Gemmi_atom> heavy = gemmi_atoms(file, read_residues);
  ASSERT_GT(heavy.size(), 1000u);

  QV::New_model(file.c_str()).execute();
  QV::Model& model = QV::Project::instance().current_model();
  model.load_replacing(file.c_str(), "auto detect");
  const int read_atoms = model.atom_count();
  QV::Panel_free_drawing::instance().pushButton_Add_hydrogen->click();
  const int added = model.atom_count() - read_atoms;
  ASSERT_GT(added, 1000);
  ASSERT_TRUE(model.save(saved.c_str(), "auto detect"));

  int residues = 0;
  const std::vector<Gemmi_atom> atoms = gemmi_atoms(saved, residues);
  ASSERT_EQ(atoms.size(), heavy.size() + static_cast<std::size_t>(added));
  // Whole residues: as many as before, so no residue was split by hydrogens written elsewhere.
  EXPECT_EQ(residues, read_residues);
  EXPECT_EQ(chain_ends(saved), chain_ends(file));
  EXPECT_EQ(chain_ends(file).size(), 7u);

  std::map<std::string, std::set<std::string>> names;  // per residue
  int hydrogens = 0, misplaced = 0, unnamed = 0, repeated = 0;
  for (const Gemmi_atom& a : atoms) {
    if (!names[a.residue_key()].insert(a.name).second) ++repeated;
    if (a.element != "H") continue;
    ++hydrogens;
    if (a.name.empty() || a.residue.empty()) ++unnamed;
    // The nearest heavy atom is the one it is bound to: the hydrogen is in its residue.
    const Gemmi_atom* nearest = nullptr;
    for (const Gemmi_atom& h : atoms)
      if (h.element != "H" && (nearest == nullptr || distance(a, h) < distance(a, *nearest))) nearest = &h;
    if (nearest == nullptr || distance(a, *nearest) > 1.2 || nearest->residue_key() != a.residue_key()) ++misplaced;
  }
  EXPECT_EQ(hydrogens, added);
  EXPECT_EQ(unnamed, 0);
  EXPECT_EQ(misplaced, 0);
  EXPECT_EQ(repeated, 0);
}

// The warning about atoms left without hydrogens numbers them as their file does: an
// undecided C=N (an oxime's, angle at N 112 degrees, 1.29 A) in a file whose serial numbers
// start at 501 names the atoms by those numbers.
TEST_F(Hydrogens_pdb_gemmi, the_warning_names_atoms_by_their_serial_numbers_in_the_file) {
  fs::create_directories(root() + "Work");
  const std::string file = root() + "Work/oxime.pdb";
  // Acetone oxime, (CH3)2C=N-OH, flat: C=N 1.29 A, C=N-O 112 degrees, the methyls at 120.
  std::ofstream(file) << "HETATM  501  C1  OXM A   1       0.000   0.000   0.000  1.00  0.00           C\n"
                         "HETATM  502  N1  OXM A   1       1.290   0.000   0.000  1.00  0.00           N\n"
                         "TER     503      OXM A   1\n"
                         "HETATM  504  O1  OXM B   1       1.818   1.307   0.000  1.00  0.00           O\n"
                         "HETATM  505  C2  OXM B   1      -0.750   1.299   0.000  1.00  0.00           C\n"
                         "HETATM  506  C3  OXM B   1      -0.750  -1.299   0.000  1.00  0.00           C\n";
  QV::New_model(file.c_str()).execute();
  QV::Model& model = QV::Project::instance().current_model();
  model.load_replacing(file.c_str(), "auto detect");
  ASSERT_EQ(model.atom_count(), 5);
  window().warn->clear();
  QV::Panel_free_drawing::instance().pushButton_Add_hydrogen->click();
  const std::string warned = window().warn->toPlainText().toStdString();
  if (warned.find("could not be decided") == std::string::npos) GTEST_FAIL() << "no undecided atoms: " << warned;
  const std::regex listed("([A-Z][a-z]?) (\\d+)");
  std::set<std::string> numbers;
  const std::string list = warned.substr(warned.find('('), warned.find(')') - warned.find('('));
  for (std::sregex_iterator i(list.begin(), list.end(), listed), end; i != end; ++i) numbers.insert((*i)[2]);
  ASSERT_FALSE(numbers.empty()) << warned;
  for (const std::string& n : numbers) EXPECT_GE(std::stoi(n), 501) << warned;
  EXPECT_NE(warned.find("by their serial numbers in the file"), std::string::npos) << warned;
}

}  // namespace
