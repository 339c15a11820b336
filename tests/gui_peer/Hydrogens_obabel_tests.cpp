// The drawing panel's "Add hydrogen" against Open Babel's `obabel -h` on the same heavy atoms (small
// molecules and a peptide written by PyMOL, tests/fixtures/heavy_atoms): per heavy atom the same
// number of hydrogens, at lengths near Open Babel's and at the same angles to the heavy neighbours
// and between themselves.
#include "Chemistry_shell.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Pdb_attributes.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Order.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/New_model.h"
#include "Panel_free_drawing.h"
#include "Project/Project.h"
#include "Storable/Storable.h"
#include "support/Child_program.h"
#include "support/Installed.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Point = std::array<double, 3>;

double distance(const Point& a, const Point& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

double angle_at(const Point& a, const Point& centre, const Point& b) {
  double dot = 0;
  for (int k = 0; k < 3; ++k) dot += (a[k] - centre[k]) * (b[k] - centre[k]);
  return std::acos(std::clamp(dot / (distance(a, centre) * distance(b, centre)), -1.0, 1.0)) * 180 / M_PI;
}

// One heavy atom with its hydrogens: its element, place, heavy neighbours and hydrogens' places.
struct Centre {
  std::string element;
  Point at{};
  std::vector<Point> heavy, hydrogens;
  bool beside_pi = false;  // a heavy neighbour has a double or aromatic bond
};

// The angles that do not depend on how the group is turned about its bond or in which order its
// hydrogens come: per heavy neighbour the sorted angles to the hydrogens, then those between them.
std::vector<double> angles_of(const Centre& c) {
  std::vector<double> out;
  for (const Point& q : c.heavy) {
    std::vector<double> to;
    for (const Point& h : c.hydrogens) to.push_back(angle_at(q, c.at, h));
    std::sort(to.begin(), to.end());
    out.insert(out.end(), to.begin(), to.end());
  }
  std::vector<double> between;
  for (std::size_t i = 0; i < c.hydrogens.size(); ++i)
    for (std::size_t k = i + 1; k < c.hydrogens.size(); ++k) between.push_back(angle_at(c.hydrogens[i], c.at, c.hydrogens[k]));
  std::sort(between.begin(), between.end());
  out.insert(out.end(), between.begin(), between.end());
  return out;
}

// The heavy atoms of a Mol2 file as Open Babel writes it, in file order, with their hydrogens.
std::vector<Centre> mol2_centres(const std::string& text) {
  std::vector<Centre> atoms;
  std::vector<bool> hydrogen;
  std::vector<std::pair<int, int>> bonds;
  std::istringstream lines(text);
  std::string section;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("@<TRIPOS>", 0) == 0) {
      section = line.substr(9);
      continue;
    }
    std::istringstream words(line);
    if (section == "ATOM") {
      int id;
      std::string name, type;
      Centre c;
      if (!(words >> id >> name >> c.at[0] >> c.at[1] >> c.at[2] >> type)) continue;
      c.element = type.substr(0, type.find('.'));
      hydrogen.push_back(c.element == "H");
      atoms.push_back(c);
    } else if (section == "BOND") {
      int id, a, b;
      if (words >> id >> a >> b) bonds.emplace_back(a - 1, b - 1);
    }
  }
  for (const auto& [a, b] : bonds)
    for (const auto& [x, y] : {std::make_pair(a, b), std::make_pair(b, a)})
      if (!hydrogen[static_cast<std::size_t>(x)])
        (hydrogen[static_cast<std::size_t>(y)] ? atoms[x].hydrogens : atoms[x].heavy).push_back(atoms[y].at);
  std::vector<Centre> heavy;
  for (std::size_t i = 0; i < atoms.size(); ++i)
    if (!hydrogen[i]) heavy.push_back(atoms[i]);
  return heavy;
}

std::vector<Centre> model_centres(const QV::Model& model) {
  std::vector<Centre> heavy;
  for (int i = 0; i < model.atom_count(); ++i) {
    const QV::Atom& x = model.atom(i);
    if (x.element() == QV::Element("H")) continue;
    Centre c;
    c.element = x.element().symbol();
    c.at = {x.x(), x.y(), x.z()};
    for (int k = 0; k < x.bound_count(); ++k) {
      const QV::Atom& n = x.bound(k);
      (n.element() == QV::Element("H") ? c.hydrogens : c.heavy).push_back({n.x(), n.y(), n.z()});
      for (int j = 0; j < n.bound_count(); ++j) {
        QV::Order order;
        n.bond(j).order(order);
        c.beside_pi = c.beside_pi || order == QV::Order::Double || order == QV::Order::Aromatic;
      }
    }
    heavy.push_back(c);
  }
  return heavy;
}

class Hydrogens_obabel : public km_test::Chemistry_shell {
 protected:
  void SetUp() override {
    Chemistry_shell::SetUp();
    obabel = QStandardPaths::findExecutable("obabel").toStdString();
    if (obabel.empty()) KM_SKIP_MISSING("Open Babel (obabel) is not installed");
    // The program's kernels, as the panel finds them in an installation.
    fs::copy(fs::path(KM_SOURCE_DIR) / "data/Kernels", root() + "data/Kernels",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  void TearDown() override {
    delete QV::Panel_free_drawing::existing();
    Chemistry_shell::TearDown();
  }
  std::string warnings() const { return window().warn->toPlainText().toStdString(); }
  std::string obabel;
};

// Open Babel puts a hydrogen at the sum of the two covalent radii, the heavy atom's shortened by 5 %
// when sp2 and 10 % when sp. For N, O, S and sp3 C that sum lies within 0.03 A of measured X-H
// lengths, and so must ours. The shortening makes aromatic and alkene C-H 1.032 A and alkyne C-H
// 0.994 A where neutron diffraction and spectroscopy give 1.08 and 1.06 A: there ours may lie from
// Open Babel's length up to its unshortened C-H (1.07 A), each with the same 0.03 A.
const double length_tolerance = 0.03;
const double unshortened_c_h = 0.76 + 0.31;
// Both place groups at ideal tetrahedral, trigonal or linear angles about the heavy neighbours;
// what is left is the rounding of the files' coordinates.
const double angle_tolerance = 2;
const double tetrahedral = 109.4712;

// Where the two heavy neighbours of a CH2 stand wider than tetrahedral, Open Babel opens H-C-H with
// them (its last hydrogen goes opposite the sum of the other three bonds) while ours keeps 109.5
// degrees; real groups close it instead (propane: C-C-C 112.4, H-C-H 106.1). There the two may
// differ by as much as the neighbours depart from tetrahedral.
double tolerance_for(const Centre& c) {
  if (c.heavy.size() != 2 || c.hydrogens.size() != 2) return angle_tolerance;
  return angle_tolerance + std::fabs(angle_at(c.heavy[0], c.at, c.heavy[1]) - tetrahedral);
}

TEST_F(Hydrogens_obabel, added_hydrogens_match_open_babels_in_number_length_and_angles) {
  const fs::path fixtures = fs::path(KM_SOURCE_DIR) / "tests/fixtures/heavy_atoms";
  int compared = 0, beside_pi_hydroxyls = 0;
  for (const char* name : {"ethylene", "acetylene", "benzene", "formamide", "formic", "butane", "peptide"}) {
    const std::string file = root() + "Work/" + name + ".mol2";
    fs::copy_file(fixtures / (std::string(name) + ".mol2"), file, fs::copy_options::overwrite_existing);

    const km_test::Child_run babel = km_test::run_child(obabel, {file, "-h", "-omol2"});
    ASSERT_EQ(babel.status, 0) << name << ": " << babel.err;
    const std::vector<Centre> theirs = mol2_centres(babel.out);

    QV::Model& model = QV::Project::instance().current_model();
    model.kit().storable().open(file.c_str(), "auto detect");
    ASSERT_EQ(model.atom_count(), static_cast<int>(theirs.size())) << name;
    QV::Panel_free_drawing::instance().pushButton_Add_hydrogen->click();
    EXPECT_TRUE(warnings().empty()) << name << ": " << warnings();
    const std::vector<Centre> ours = model_centres(model);
    ASSERT_EQ(ours.size(), theirs.size()) << name;

    for (std::size_t i = 0; i < ours.size(); ++i) {
      const Centre &o = ours[i], &t = theirs[i];
      const std::string where = std::string(name) + " atom " + std::to_string(i + 1) + " " + o.element;
      ASSERT_EQ(o.element, t.element) << where;
      ASSERT_LT(distance(o.at, t.at), 1e-3) << where;
      if (o.hydrogens.size() != t.hydrogens.size()) {
        ADD_FAILURE() << where << ": " << o.hydrogens.size() << " hydrogens, Open Babel " << t.hydrogens.size();
        continue;
      }
      if (t.hydrogens.empty()) continue;
      ++compared;
      const double reference = distance(t.at, t.hydrogens[0]);
      const double longest = o.element == "C" ? std::max(reference, unshortened_c_h) : reference;
      for (const Point& h : o.hydrogens) {
        EXPECT_GE(distance(o.at, h), reference - length_tolerance) << where;
        EXPECT_LE(distance(o.at, h), longest + length_tolerance) << where;
      }
      // Open Babel calls a hydroxyl oxygen beside a double or aromatic bond (acid, phenol) sp2 and
      // puts its hydrogen at 120 degrees; measured C-O-H angles are tetrahedral (formic acid 106.3,
      // phenol 108.8), as ours are, so only the number and length are compared there.
      if (o.element == "O" && o.beside_pi) {
        ++beside_pi_hydroxyls;
        continue;
      }
      const std::vector<double> a = angles_of(o), b = angles_of(t);
      ASSERT_EQ(a.size(), b.size()) << where;
      for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], tolerance_for(o)) << where << " angle " << k;
    }
  }
  EXPECT_GT(compared, 30);
  EXPECT_EQ(beside_pi_hydroxyls, 2);  // formic acid's and tyrosine's
}

int hydrogens_in(const QV::Model& model) {
  int n = 0;
  for (int i = 0; i < model.atom_count(); ++i) n += model.atom(i).element() == QV::Element("H");
  return n;
}

int hydrogen_lines(const std::string& xyz) {
  std::istringstream lines(xyz);
  std::string line, first;
  int n = 0;
  for (int k = 0; std::getline(lines, line); ++k) {
    std::istringstream words(line);
    if (k >= 2 && words >> first && first == "H") ++n;
  }
  return n;
}

// Heavy atoms without bond orders (XYZ small molecules, crambin from PDB), and a five-ring whose
// Mol2 bonds are aromatic, get the hydrogens Open Babel gives them. Its PDB and Mol2 readers order
// the bonds (or take the file's orders) and count the hydrogens themselves. Its XYZ reader orders
// the bonds from the geometry too but takes every hydrogen as given (the atoms come out as
// radicals), so its orders are taken through SMILES with the radicals' brackets dropped, and the
// hydrogens counted from there by valence.
TEST_F(Hydrogens_obabel, molecules_read_without_bond_orders_get_open_babels_hydrogen_count) {
  const fs::path fixtures = fs::path(KM_SOURCE_DIR) / "tests/fixtures/heavy_atoms";
  const char* molecules[] = {"acetone", "acetic_acid", "acetate", "N-methylacetamide", "isopropanol", "propene",
                             "acetonitrile", "benzene", "pyridine", "phenol", "imidazole", "pyrrole", "furan"};
  std::vector<std::string> files;
  for (const char* name : molecules) files.push_back((fixtures / (std::string(name) + ".xyz")).string());
  files.push_back((fs::path(KM_SOURCE_DIR) / "data/Tests/1crn.pdb").string());
  // With the orders a file gives: the aromatic five-ring keeps its N-H.
  files.push_back((fixtures / "imidazole_aromatic.mol2").string());
  std::string table;
  for (const std::string& source : files) {
    const std::string name = fs::path(source).filename().string();
    const std::string file = root() + "Work/" + name;
    fs::copy_file(source, file, fs::copy_options::overwrite_existing);
    int theirs = -1;
    std::map<int, int> their_residues;  // residue number: hydrogens, of the PDB file
    if (fs::path(file).extension() == ".pdb") {
      const km_test::Child_run babel = km_test::run_child(obabel, {file, "-h", "-opdb"});
      ASSERT_EQ(babel.status, 0) << name << ": " << babel.err;
      std::istringstream lines(babel.out);
      theirs = 0;
      for (std::string line; std::getline(lines, line);)
        if ((line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) && line.size() >= 78 &&
            line.substr(76, 2) == " H") {
          ++theirs;
          ++their_residues[std::stoi(line.substr(22, 4))];
        }
    } else if (fs::path(file).extension() != ".xyz") {
      const km_test::Child_run babel = km_test::run_child(obabel, {file, "-h", "-oxyz"});
      ASSERT_EQ(babel.status, 0) << name << ": " << babel.err;
      theirs = hydrogen_lines(babel.out);
    } else {
      const km_test::Child_run smiles = km_test::run_child(obabel, {file, "-osmi"});
      ASSERT_EQ(smiles.status, 0) << name << ": " << smiles.err;
      std::string smi = smiles.out.substr(0, smiles.out.find_first_of(" \t\n"));
      for (const char* radical : {"[C]", "[N]", "[O]", "[S]"})
        for (auto at = smi.find(radical); at != std::string::npos; at = smi.find(radical))
          smi.replace(at, 3, std::string(1, radical[1]));
      const km_test::Child_run babel = km_test::run_child(obabel, {"-:" + smi, "-h", "-oxyz"});
      ASSERT_EQ(babel.status, 0) << name << ": " << babel.err;
      theirs = hydrogen_lines(babel.out);
    }
    QV::New_model(file.c_str()).execute();
    QV::Model& model = QV::Project::instance().current_model();
    model.load_replacing(file.c_str(), "auto detect");
    ASSERT_GT(model.atom_count(), 0) << name;
    ASSERT_EQ(hydrogens_in(model), 0) << name;
    window().warn->clear();
    QV::Panel_free_drawing::instance().pushButton_Add_hydrogen->click();
    EXPECT_TRUE(warnings().empty()) << name << ": " << warnings();
    if (their_residues.empty()) {
      EXPECT_EQ(hydrogens_in(model), theirs) << name;
    } else {
      // Residue by residue. Crambin's proline 36 has a short CB-CG bond (1.44 A) that Open Babel
      // takes for a double bond in the ring, giving it two hydrogens fewer than a proline has.
      std::map<int, int> ours;
      for (int i = 0; i < model.atom_count(); ++i)
        if (model.atom(i).element() == QV::Element("H") && model.atom(i).bound_count() == 1)
          ++ours[model.atom(i).bound(0).kit().pdb().residue_number()];
      their_residues[36] += 2;
      EXPECT_EQ(ours, their_residues) << name;
      theirs += 2;
    }
    table += name + " " + std::to_string(hydrogens_in(model)) + " (Open Babel " +
             std::to_string(their_residues.empty() ? theirs : theirs - 2) + ")\n";
  }
  std::printf("%s", table.c_str());
}

}  // namespace

namespace {

// Per heavy atom of a PDB file, in file order: its element and the hydrogens Open Babel's
// `obabel -h` bonds to it (read from the CONECT records it writes).
std::vector<std::pair<std::string, int>> open_babel_hydrogens(const std::string& obabel, const std::string& pdb) {
  const km_test::Child_run babel = km_test::run_child(obabel, {pdb, "-h", "-opdb"});
  EXPECT_EQ(babel.status, 0) << pdb << ": " << babel.err;
  std::map<int, std::string> element;
  std::map<int, std::vector<int>> bonded;
  std::istringstream lines(babel.out);
  for (std::string line; std::getline(lines, line);) {
    if ((line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) && line.size() >= 78) {
      std::istringstream symbol(line.substr(76, 2));
      symbol >> element[std::stoi(line.substr(6, 5))];
    } else if (line.rfind("CONECT", 0) == 0) {
      const int from = std::stoi(line.substr(6, 5));
      for (std::size_t at = 11; at + 5 <= line.size(); at += 5)
        if (line.substr(at, 5).find_first_not_of(' ') != std::string::npos)
          bonded[from].push_back(std::stoi(line.substr(at, 5)));
    }
  }
  std::vector<std::pair<std::string, int>> heavy;
  for (const auto& [serial, symbol] : element) {
    if (symbol == "H") continue;
    std::vector<int> partners = bonded[serial];
    std::sort(partners.begin(), partners.end());
    partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
    int hydrogens = 0;
    for (int p : partners) hydrogens += element[p] == "H";
    heavy.emplace_back(symbol, hydrogens);
  }
  return heavy;
}

// The heavy atoms of an XYZ file as a PDB file of HETATM records, without bonds.
void write_as_pdb(const std::string& xyz, const std::string& pdb) {
  std::ifstream in(xyz);
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  std::ofstream out(pdb);
  int serial = 0;
  std::string symbol;
  double x, y, z;
  while (in >> symbol >> x >> y >> z) {
    char record[128];
    std::snprintf(record, sizeof record, "HETATM%5d %-4s UNL     1    %8.3f%8.3f%8.3f  1.00  0.00          %2s\n",
                  ++serial, symbol.c_str(), x, y, z, symbol.c_str());
    out << record;
  }
  out << "END\n";
}

}  // namespace

// Heavy atoms without bond orders, read from PDB files: the hydrogens Add hydrogen bonds to each
// heavy atom are the ones Open Babel bonds to it. The set: nitro groups (charge separated),
// sulfoxide, sulfone and sulfonamides, phosphate esters, an isocyanate, the ligand of 1HPV (a
// sulfonamide and a carbamate, read from the wwPDB entry's atoms), puckered saturated five-rings,
// and the small molecules the count test reads. Two are left out: Open Babel's PDB reader gives
// pyrrole's and imidazole's N-H nitrogen no hydrogen and the carbon beside it two (the count test
// checks those two through SMILES and an aromatic Mol2 file instead).
TEST_F(Hydrogens_obabel, each_heavy_atom_gets_open_babels_hydrogens) {
  const fs::path fixtures = fs::path(KM_SOURCE_DIR) / "tests/fixtures/heavy_atoms";
  const char* molecules[] = {"nitromethane", "nitrobenzene", "dimethyl_sulfoxide", "dimethyl_sulfone",
                             "methanesulfonamide", "benzenesulfonamide", "methyl_phosphate", "trimethyl_phosphate",
                             "methyl_isocyanate", "tetrahydrofuran", "cyclopentane", "acetone", "acetic_acid",
                             "acetate", "N-methylacetamide", "isopropanol", "propene", "acetonitrile", "benzene",
                             "pyridine", "phenol", "furan"};
  std::vector<std::string> files;
  for (const char* name : molecules) {
    const std::string pdb = root() + "Work/" + name + ".pdb";
    write_as_pdb((fixtures / (std::string(name) + ".xyz")).string(), pdb);
    files.push_back(pdb);
  }
  files.push_back(root() + "Work/1hpv_ligand.pdb");
  fs::copy_file(fixtures / "1hpv_ligand.pdb", files.back(), fs::copy_options::overwrite_existing);

  std::string table;
  int compared = 0;
  for (const std::string& file : files) {
    const std::string name = fs::path(file).stem().string();
    const std::vector<std::pair<std::string, int>> theirs = open_babel_hydrogens(obabel, file);
    QV::New_model(file.c_str()).execute();
    QV::Model& model = QV::Project::instance().current_model();
    model.load_replacing(file.c_str(), "auto detect");
    ASSERT_EQ(model.atom_count(), static_cast<int>(theirs.size())) << name;
    window().warn->clear();
    QV::Panel_free_drawing::instance().pushButton_Add_hydrogen->click();
    EXPECT_TRUE(warnings().empty()) << name << ": " << warnings();

    // Which of a phosphorus's lone oxygens Open Babel makes P=O does not follow their lengths
    // (in methyl phosphate it puts a hydrogen on the 1.48 A oxygen and none on a 1.56 A one):
    // those oxygens are compared as a group, by their sorted counts.
    std::vector<int> ours_of(theirs.size()), theirs_of(theirs.size());
    for (std::size_t i = 0; i < theirs.size(); ++i) {
      const QV::Atom& x = model.atom(static_cast<int>(i));
      ASSERT_EQ(std::string(x.element().symbol()), theirs[i].first) << name << " atom " << i + 1;
      for (int k = 0; k < x.bound_count(); ++k) ours_of[i] += x.bound(k).element() == QV::Element("H");
      theirs_of[i] = theirs[i].second;
    }
    for (int i = 0; i < static_cast<int>(theirs.size()); ++i) {
      const QV::Atom& p = model.atom(i);
      if (!(p.element() == QV::Element("P"))) continue;
      std::vector<int> lone;
      for (int k = 0; k < p.bound_count(); ++k) {
        const QV::Atom& o = p.bound(k);
        int heavy = 0;
        for (int j = 0; j < o.bound_count(); ++j) heavy += !(o.bound(j).element() == QV::Element("H"));
        if (o.element() == QV::Element("O") && heavy == 1)
          for (int j = 0; j < static_cast<int>(theirs.size()); ++j)
            if (&model.atom(j) == &o) lone.push_back(j);
      }
      std::vector<int> a, b;
      for (int j : lone) a.push_back(ours_of[j]), b.push_back(theirs_of[j]);
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      EXPECT_EQ(a, b) << name << ": the lone oxygens of P " << i + 1;
      for (int j : lone) theirs_of[j] = ours_of[j];
    }
    for (std::size_t i = 0; i < theirs.size(); ++i) {
      ++compared;
      const std::string atom = theirs[i].first + std::to_string(i + 1);
      EXPECT_EQ(ours_of[i], theirs_of[i]) << name << " " << atom;
      table += name + " " + atom + " " + std::to_string(ours_of[i]) + " " + std::to_string(theirs[i].second) + "\n";
    }
  }
  EXPECT_GT(compared, 150);
  std::printf("molecule atom ours obabel\n%s", table.c_str());
}
