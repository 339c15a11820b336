/*
 * Reads pdb2gmx peptide fixtures and turns them into typed models. read_gromacs_peptide takes
 * atoms and bonds from the .top file and coordinates and names from the .pdb file, matched by
 * order. Peptide_fixture::SetUp registers the fine types from the copied FineType.qvl. typed_model
 * then gives each atom the fine type for its residue and atom name and applies a force field.
 */
#include "support/Gromacs_peptide.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Order.h"
#include "ChemTools/Chemistry_link_impl.h"
#include "ChemTools/Fine_type.h"
#include "ChemTools/Model_force_field.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "Model/Default_builder.h"
#include "Model/Model.h"
#include "Storable/Chemistry_link.h"
#include "Storable/Quelvane_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace km_test {

namespace {

// oplsaa.ff's building blocks that amber94.ff (and so the fine types) names otherwise.
const std::map<std::string, std::string> amber_residue_names = {{"NAC", "NME"}, {"HISE", "HIE"}, {"LYSH", "LYS"}};

const char* element_of_mass(double mass) {
  // The mass is rounded to the nearest whole number. For example, 12.011 gives 12 and so "C", and
  // 32.06 gives "S".
  switch (static_cast<int>(std::lround(mass))) {
    case 1: return "H";
    case 12: return "C";
    case 14: return "N";
    case 16: return "O";
    case 32: return "S";
  }
  return "Unknown";
}

}  // namespace

std::string peptide_fixture(const std::string& name, const std::string& force_field, const char* extension) {
  return std::string(KM_SOURCE_DIR) + "/tests/fixtures/peptides/" + name + "." + force_field + extension;
}

Gromacs_peptide read_gromacs_peptide(const std::string& name, const std::string& force_field) {
  Gromacs_peptide p;
  std::ifstream top(peptide_fixture(name, force_field, ".top"));
  EXPECT_TRUE(top) << name;
  std::string line, section;
  while (std::getline(top, line)) {
    // Drops the ';' comment and anything after it. Blank lines and '#' directives are skipped
    // next.
    line = line.substr(0, line.find(';'));
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first[0] == '#') continue;
    if (first == "[") {
      // A line such as "[ atoms ]" sets the section to "atoms". Rows of other sections are
      // ignored.
      words >> section;
      continue;
    }
    if (section == "atoms") {
      Gromacs_atom a{};
      int residue_number, charge_group;
      std::istringstream row(line);
      int nr;
      // The columns are nr, type, residue number, residue, atom name, charge group, charge and
      // mass. Only some of them are kept.
      row >> nr >> a.type >> residue_number >> a.residue >> a.name >> charge_group >> a.charge >> a.mass;
      EXPECT_FALSE(row.fail()) << line;
      p.atoms.push_back(a);
    } else if (section == "bonds") {
      std::istringstream row(line);
      int i, j;
      row >> i >> j;
      // The topology counts atoms from 1, so "1 2" becomes (0, 1).
      p.bonds.emplace_back(i - 1, j - 1);
    }
  }
  std::ifstream pdb(peptide_fixture(name, force_field, ".pdb"));
  EXPECT_TRUE(pdb) << name;
  std::size_t n = 0;
  while (std::getline(pdb, line)) {
    // A prefix test keeps only ATOM and HETATM records.
    if (line.rfind("ATOM", 0) != 0 && line.rfind("HETATM", 0) != 0) continue;
    if (n >= p.atoms.size()) break;
    Gromacs_atom& a = p.atoms[n++];
    // These are the PDB's fixed-width coordinate columns 31-38, 39-46 and 47-54. The atom name in
    // columns 13-16 is read through a stream to drop its padding.
    a.x = std::stod(line.substr(30, 8));
    a.y = std::stod(line.substr(38, 8));
    a.z = std::stod(line.substr(46, 8));
    std::istringstream atom_name(line.substr(12, 4));
    std::string pdb_name;
    atom_name >> pdb_name;
    EXPECT_EQ(pdb_name, a.name) << "atom " << n;
  }
  EXPECT_EQ(n, p.atoms.size()) << name;
  return p;
}

void Peptide_fixture::SetUp() {
  Chem_data_fixture::SetUp();
  QV::register_default_prototypes();
  QV::Fine_type::restart();
  QV::Chemistry_link_impl::install();
  // This model only carries the reading of FineType.qvl, which registers the fine types. It is
  // discarded when SetUp returns.
  std::unique_ptr<QV::Model> table(QV::prototype<QV::Model>().clone());
  QV::Quelvane_file reader(*table);
  reader.set_builder(new QV::Default_builder);
  reader.read((root() + "data/ForceField/FineType.qvl").c_str());
}

void Peptide_fixture::TearDown() {
  // Undoes SetUp in reverse order, before the base removes the copied data.
  QV::Chemistry_link::install(nullptr);
  QV::Fine_type::restart();
  Chem_data_fixture::TearDown();
}

std::unique_ptr<QV::Model> Peptide_fixture::typed_model(const Gromacs_peptide& peptide, const char* force_field) {
  std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
  QV::Default_builder builder;
  for (const Gromacs_atom& g : peptide.atoms) {
    QV::Atom& a = builder.add_atom(*model, QV::Element(element_of_mass(g.mass)));
    a.set_position(g.x, g.y, g.z);
    const auto renamed = amber_residue_names.find(g.residue);
    // For example, residue "NAC" with atom "HH31" gives "NME_HH31".
    const std::string fine = (renamed == amber_residue_names.end() ? g.residue : renamed->second) + "_" + g.name;
    EXPECT_TRUE(QV::Fine_type::exists(fine.c_str())) << fine;
    a.kit().set_fine_type_id(QV::Fine_type::id(fine.c_str()));
  }
  // model->atom(i) relies on the model holding the atoms in the order they were added, which is
  // the topology's order.
  for (const auto& b : peptide.bonds) builder.add_bond(*model, model->atom(b.first), model->atom(b.second), QV::Order::Single);
  // The force field is set only after every atom has its fine type and all bonds are in place.
  QV::set_force_field(model->kit(), force_field);
  return model;
}

}  // namespace km_test
