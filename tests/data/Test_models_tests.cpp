// The small models of data/Tests that the program's self-tests read: each has the composition
// and geometry its generator (tools/make_test_models.py) promises. A plain reader written here
// takes the HyperChem records apart, so the checks do not lean on the program's reader; the
// program's reader is then checked to see the same molecules.
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Pdb_attributes.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Atom_groups/Molecule.h"
#include "Util/Text.h"
#include "support/Log_capture.h"
#include "support/Test_chemistry.h"
#include "support/User_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path tests_folder = fs::path(KM_SOURCE_DIR) / "data" / "Tests";

struct Hin_atom {
  std::string element;
  double q = 0, x = 0, y = 0, z = 0;
  std::vector<int> neighbours;  // 0-based, in the order the record lists them
  std::vector<char> orders;
};

using Hin_molecule = std::vector<Hin_atom>;

std::vector<Hin_molecule> read_hin(const std::string& name) {
  std::ifstream in(tests_folder / name);
  std::vector<Hin_molecule> molecules;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string record;
    words >> record;
    if (record == "mol") molecules.emplace_back();
    if (record != "atom" || molecules.empty()) continue;
    Hin_atom a;
    std::string number, atom_name, type, flags;
    int count = 0;
    words >> number >> atom_name >> a.element >> type >> flags >> a.q >> a.x >> a.y >> a.z >> count;
    for (int k = 0; k < count; ++k) {
      int n = 0;
      char order = 0;
      words >> n >> order;
      a.neighbours.push_back(n - 1);
      a.orders.push_back(order);
    }
    molecules.back().push_back(a);
  }
  return molecules;
}

// Hill-free formula in the program's own convention: symbols in byte order, counts above 1.
std::string formula(const Hin_molecule& m) {
  std::map<std::string, int> counts;
  for (const Hin_atom& a : m) ++counts[a.element];
  std::string f;
  for (const auto& [symbol, n] : counts) f += symbol + (n > 1 ? std::to_string(n) : "");
  return f;
}

int bond_count(const Hin_molecule& m) {
  int ends = 0;
  for (const Hin_atom& a : m) ends += static_cast<int>(a.neighbours.size());
  return ends / 2;
}

// Atoms reached from atom 0 through bonds.
int connected_to_first(const Hin_molecule& m) {
  std::vector<bool> seen(m.size(), false);
  std::vector<int> stack{0};
  seen[0] = true;
  int reached = 0;
  while (!stack.empty()) {
    const int a = stack.back();
    stack.pop_back();
    ++reached;
    for (int n : m[static_cast<std::size_t>(a)].neighbours)
      if (!seen[static_cast<std::size_t>(n)]) {
        seen[static_cast<std::size_t>(n)] = true;
        stack.push_back(n);
      }
  }
  return reached;
}

double distance(const Hin_atom& a, const Hin_atom& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

double angle_deg(const Hin_atom& a, const Hin_atom& centre, const Hin_atom& c) {
  const double u[3] = {a.x - centre.x, a.y - centre.y, a.z - centre.z};
  const double v[3] = {c.x - centre.x, c.y - centre.y, c.z - centre.z};
  const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  return std::acos(dot / (std::hypot(u[0], u[1], u[2]) * std::hypot(v[0], v[1], v[2]))) * 180.0 / M_PI;
}

TEST(Test_models, every_molecule_has_the_formula_and_bond_count_its_chemistry_requires) {
  // Bond counts: a connected molecule has atoms - 1 + rings bonds (alkane 0 rings; each
  // nucleotide one sugar ring and one (T) or two (A) base rings, so a strand has 3*3 + 3*2 = 15).
  struct Row {
    const char* file;
    int molecules;
    const char* formula;
    int bonds;
  } rows[] = {
      {"C20.hin", 1, "C20H42", 61},
      {"B_DNA_6.hin", 2, "C60H69N21O36P6", 195 + 15 - 1 - 3},
      {"CONH-0.hin", 1, "CHNO", 3},
      {"mc-mc.hin", 2, "H2", 1},
      {"C2.hin", 1, "C2", 1},
  };
  for (const Row& row : rows) {
    const std::vector<Hin_molecule> molecules = read_hin(row.file);
    ASSERT_EQ(static_cast<int>(molecules.size()), row.molecules) << row.file;
    for (const Hin_molecule& m : molecules) {
      EXPECT_EQ(formula(m), row.formula) << row.file;
      EXPECT_EQ(bond_count(m), row.bonds) << row.file;
      EXPECT_EQ(connected_to_first(m), static_cast<int>(m.size())) << row.file << ": a molecule falls apart";
    }
  }
}

TEST(Test_models, eicosane_starts_with_a_terminal_carbon_holding_its_carbon_bond_first) {
  const std::vector<Hin_molecule> molecules = read_hin("C20.hin");
  ASSERT_EQ(molecules.size(), 1u);
  const Hin_molecule& m = molecules[0];
  ASSERT_EQ(m[0].neighbours.size(), 4u);
  const char* expected[] = {"C", "H", "H", "H"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(m[static_cast<std::size_t>(m[0].neighbours[k])].element, expected[k]);
  for (char order : m[0].orders) EXPECT_EQ(order, 's');
  // A saturated alkane: every carbon has four neighbours at alkane bond lengths, no atoms clash.
  for (std::size_t i = 0; i < m.size(); ++i) {
    EXPECT_EQ(m[i].neighbours.size(), m[i].element == "C" ? 4u : 1u) << i;
    for (int n : m[i].neighbours) {
      const double d = distance(m[i], m[static_cast<std::size_t>(n)]);
      const bool cc = m[static_cast<std::size_t>(n)].element == "C" && m[i].element == "C";
      EXPECT_NEAR(d, cc ? 1.526 : 1.090, 0.01) << i << "-" << n;
    }
    for (std::size_t j = i + 1; j < m.size(); ++j) EXPECT_GT(distance(m[i], m[j]), 1.0) << i << "," << j;
  }
  // H-C-H angles tetrahedral within a few degrees.
  for (const Hin_atom& c : m) {
    if (c.element != "C") continue;
    std::vector<int> h;
    for (int n : c.neighbours)
      if (m[static_cast<std::size_t>(n)].element == "H") h.push_back(n);
    ASSERT_GE(h.size(), 2u);
    EXPECT_NEAR(angle_deg(m[static_cast<std::size_t>(h[0])], c, m[static_cast<std::size_t>(h[1])]), 109.47, 2.0);
  }
}

TEST(Test_models, amide_fragment_and_the_two_hydrogen_molecules_have_the_measured_geometry) {
  const Hin_molecule conh = read_hin("CONH-0.hin").at(0);
  ASSERT_EQ(conh.size(), 4u);
  EXPECT_EQ(conh[0].element + conh[1].element + conh[2].element + conh[3].element, "CONH");
  EXPECT_NEAR(angle_deg(conh[0], conh[2], conh[3]), 120.0, 1e-4);
  // Dihedral O-C-N-H zero: all four atoms in one plane with O and H on the same side of C-N.
  for (const Hin_atom& a : conh) EXPECT_EQ(a.z, 0.0);
  EXPECT_GT(conh[1].y * conh[3].y, 0.0);
  EXPECT_NEAR(distance(conh[0], conh[2]), 1.33, 1e-6);
  EXPECT_NEAR(distance(conh[0], conh[1]), 1.23, 1e-6);

  const std::vector<Hin_molecule> h2 = read_hin("mc-mc.hin");
  ASSERT_EQ(h2.size(), 2u);
  auto centre = [](const Hin_molecule& m, int axis) {
    double s = 0;
    for (const Hin_atom& a : m) s += axis == 0 ? a.x : axis == 1 ? a.y : a.z;
    return s / static_cast<double>(m.size());
  };
  const double dx = centre(h2[1], 0) - centre(h2[0], 0), dy = centre(h2[1], 1) - centre(h2[0], 1),
               dz = centre(h2[1], 2) - centre(h2[0], 2);
  EXPECT_NEAR(std::hypot(dx, dy, dz), std::sqrt(2.0), 1e-9);
}

TEST(Test_models, liquid_boxes_are_neutral_and_have_no_overlapping_sites) {
  struct Row {
    const char* file;
    int sites;
  } rows[] = {{"I512.hin", 512}, {"I4096.hin", 4096}};
  for (const Row& row : rows) {
    const std::vector<Hin_molecule> molecules = read_hin(row.file);
    ASSERT_EQ(static_cast<int>(molecules.size()), row.sites) << row.file;
    double charge = 0, closest = 1e9;
    std::vector<Hin_atom> sites;
    for (const Hin_molecule& m : molecules) {
      ASSERT_EQ(m.size(), 1u);
      charge += m[0].q;
      sites.push_back(m[0]);
    }
    EXPECT_NEAR(charge, 0.0, 1e-9) << row.file;
    // Lattice spacing 3.6 A, each site moved by at most 0.3 A per axis: never closer than
    // 3.6 - 2 * 0.3 = 3.0 A; a box with equal sites or a collapsed lattice fails.
    for (std::size_t i = 0; i < sites.size() && row.sites == 512; ++i)
      for (std::size_t j = i + 1; j < sites.size(); ++j) closest = std::min(closest, distance(sites[i], sites[j]));
    if (row.sites == 512) {
      EXPECT_GE(closest, 3.0);
      EXPECT_LT(closest, 3.5) << "the sites should be disordered, not on the bare lattice";
    }
  }
}

class Test_models_read : public km_test::User_tree {
 protected:
  void SetUp() override {
    User_tree::SetUp();
    QV::register_default_prototypes();
    // The files name their force field; a chemistry of the test's own takes the name.
    QV::Chemistry_link::install(&chemistry);
  }
  void TearDown() override {
    QV::Chemistry_link::install(nullptr);
    User_tree::TearDown();
  }
  km_test::Log_capture log;
  km_test::Test_chemistry chemistry;
};

TEST_F(Test_models_read, the_program_reads_the_molecules_and_formulas_the_files_hold) {
  struct Row {
    const char* file;
    std::vector<std::string> formulas;
  } rows[] = {
      {"C20.hin", {"C20H42"}},
      {"B_DNA_6.hin", {"C60H69N21O36P6", "C60H69N21O36P6"}},
      {"mc-mc.hin", {"H2", "H2"}},
  };
  for (const Row& row : rows) {
    std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
    model->load((tests_folder / row.file).string().c_str(), "auto detect");
    ASSERT_EQ(model->molecule_count(), static_cast<int>(row.formulas.size())) << row.file;
    for (int k = 0; k < model->molecule_count(); ++k) {
      QV::Text f;
      EXPECT_EQ(std::string(model->molecule(k).molecular_formula(f, false).c_str()),
                row.formulas[static_cast<std::size_t>(k)])
          << row.file;
    }
    for (const std::string& r : user.reports) EXPECT_EQ(r.rfind("error", 0), std::string::npos) << row.file << ": " << r;
    user.reports.clear();
  }
}

// The wwPDB entry 1CRN as it is: a plain reading of its ATOM records by their columns against
// what the program read, atom by atom, and the one chain of 46 residues it holds.
TEST_F(Test_models_read, crambin_reads_as_the_entry_records_atom_by_atom) {
  struct Record {
    std::string element, residue_name;
    int residue_number;
    double x, y, z;
  };
  std::vector<Record> records;
  std::map<std::string, int> elements;
  std::ifstream in(tests_folder / "1crn.pdb");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("ATOM  ", 0) != 0 && line.rfind("HETATM", 0) != 0) continue;
    ASSERT_GE(line.size(), 78u) << line;
    std::string element = line.substr(76, 2);
    element.erase(0, element.find_first_not_of(' '));
    ASSERT_EQ(line[16], ' ') << "an alternate location the checks below do not expect: " << line;
    records.push_back({element, line.substr(17, 3), std::stoi(line.substr(22, 4)), std::stod(line.substr(30, 8)),
                       std::stod(line.substr(38, 8)), std::stod(line.substr(46, 8))});
    ++elements[element];
  }
  ASSERT_EQ(records.size(), 327u);
  EXPECT_EQ(records.front().residue_number, 1);
  EXPECT_EQ(records.back().residue_number, 46);

  std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
  model->load((tests_folder / "1crn.pdb").string().c_str(), "auto detect");
  ASSERT_EQ(model->atom_count(), static_cast<int>(records.size()));
  for (int i = 0; i < model->atom_count(); ++i) {
    const QV::Atom& atom = model->atom(i);
    const Record& r = records[static_cast<std::size_t>(i)];
    SCOPED_TRACE("atom " + std::to_string(i + 1));
    EXPECT_EQ(std::string(atom.element().symbol()), r.element);
    EXPECT_NEAR(atom.x(), r.x, 1e-9);
    EXPECT_NEAR(atom.y(), r.y, 1e-9);
    EXPECT_NEAR(atom.z(), r.z, 1e-9);
    ASSERT_TRUE(atom.kit().has_pdb_attributes());
    EXPECT_EQ(std::string(atom.kit().pdb().residue_name().c_str()), r.residue_name);
    EXPECT_EQ(atom.kit().pdb().residue_number(), r.residue_number);
  }
  // One chain with its three disulfide bridges: one molecule of the entry's composition.
  ASSERT_EQ(model->molecule_count(), 1);
  std::string formula;
  for (const char* e : {"C", "N", "O", "S"}) formula += e + std::to_string(elements[e]);
  QV::Text f;
  EXPECT_EQ(std::string(model->molecule(0).molecular_formula(f, false).c_str()), formula);
  for (const std::string& r : user.reports) EXPECT_EQ(r.rfind("error", 0), std::string::npos) << r;
}

}  // namespace
