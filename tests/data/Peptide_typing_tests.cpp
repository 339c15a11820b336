#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "support/Gromacs_peptide.h"
#include "support/Installed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// The capped peptides that GROMACS pdb2gmx typed from the same heavy atoms: under the shipped
// AMBER94 every atom gets pdb2gmx's type and charge; under OPLS, whose types stand for atom
// classes, every atom gets a type of pdb2gmx's class (or one of the class's further names) with
// that type's Van der Waals parameters, and pdb2gmx's charge.
class Peptide_typing : public km_test::Peptide_fixture {};

const char* const peptides[] = {"ace_ala_nme", "ace_10mer_nme"};

TEST_F(Peptide_typing, amber94_types_and_charges_are_those_of_pdb2gmx) {
  for (const char* name : peptides) {
    const km_test::Gromacs_peptide peptide = km_test::read_gromacs_peptide(name, "amber94");
    std::unique_ptr<QV::Model> model = typed_model(peptide, "AMBER94");
    ASSERT_EQ(model->atom_count(), static_cast<int>(peptide.atoms.size()));
    for (int i = 0; i < model->atom_count(); ++i) {
      const QV::Atom& a = model->atom(i);
      const km_test::Gromacs_atom& g = peptide.atoms[i];
      EXPECT_EQ(a.kit().mot_type_name().c_str(), g.type) << name << " " << g.residue << " " << g.name;
      EXPECT_NEAR(a.charge(), g.charge, 1e-6) << name << " " << g.residue << " " << g.name;
    }
  }
}

struct Opls_type {
  std::string atom_class;
  double sigma, epsilon;  // nm, kJ/mol
};

std::map<std::string, Opls_type> opls_types() {
  std::map<std::string, Opls_type> types;
  std::ifstream in("/usr/share/gromacs/top/oplsaa.ff/ffnonbonded.itp");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream row(line.substr(0, line.find(';')));
    std::string name, ptype;
    Opls_type t{};
    int z;
    double mass, charge;
    if (row >> name >> t.atom_class >> z >> mass >> charge >> ptype >> t.sigma >> t.epsilon && name.rfind("opls_", 0) == 0)
      types[name] = t;
  }
  return types;
}

TEST_F(Peptide_typing, opls_types_are_of_the_class_and_van_der_Waals_values_of_pdb2gmx_types_with_its_charges) {
  const std::map<std::string, Opls_type> gromacs = opls_types();
  if (gromacs.empty()) KM_SKIP_MISSING("GROMACS's oplsaa.ff (gromacs-data) is missing");
  for (const char* name : peptides) {
    const km_test::Gromacs_peptide peptide = km_test::read_gromacs_peptide(name, "oplsaa");
    std::unique_ptr<QV::Model> model = typed_model(peptide, "OPLS");
    const QV::Force_field& field = QV::force_field(model->kit());
    for (int i = 0; i < model->atom_count(); ++i) {
      const QV::Atom& a = model->atom(i);
      const km_test::Gromacs_atom& g = peptide.atoms[i];
      const std::string where = std::string(name) + " " + g.residue + " " + g.name + " " + g.type;
      const Opls_type& expected = gromacs.at(g.type);
      const std::string ours = a.kit().mot_type_name().c_str();
      // A class's further names: the class cut to three characters and a lower-case letter.
      const bool of_class = ours == expected.atom_class ||
                            (ours.size() >= 2 && std::islower(static_cast<unsigned char>(ours.back())) &&
                             ours.substr(0, ours.size() - 1) == expected.atom_class.substr(0, 3));
      EXPECT_TRUE(of_class) << where << ": " << ours << " is not of class " << expected.atom_class;
      const QV::Van_der_Waals_type& v = field.type_van_der_Waals.at(a.kit().mot_type_index());
      EXPECT_NEAR(2 * v.r_star / std::pow(2.0, 1.0 / 6), 10 * expected.sigma, 1e-4) << where;
      EXPECT_NEAR(v.epsilon, expected.epsilon / 4.184, 1e-5) << where;
      EXPECT_NEAR(a.charge(), g.charge, 1e-6) << where;
    }
  }
}

}  // namespace
