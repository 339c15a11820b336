#include "ChemTools/Force_field.h"
#include "ChemTools/Model_force_field.h"
#include "Energy/Conventional_interactions.h"
#include "Energy/Residue_terms.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Util/Text.h"
#include "support/Gromacs_peptide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Every energy term of every amino-acid file under both shipped force fields against the
// references the residue self-tests read (OpenMM on pdb2gmx's typing of the same atoms, made
// by tools/residue_references.py), the terms the self-tests leave out included, with the
// largest difference of each term printed. The table holds six decimals; the torsion and
// improper rows of our tables hold GROMACS's barriers within its printed rounding, which moves
// these energies by up to 6e-5 kcal/mol.
class Residue_terms : public km_test::Peptide_fixture {
 protected:
  void SetUp() override {
    Peptide_fixture::SetUp();
    std::filesystem::create_directories(root() + "data/Tests");
    std::filesystem::copy_file(std::string(KM_SOURCE_DIR) + "/data/Tests/residue_terms.txt",
                               root() + "data/Tests/residue_terms.txt");
  }
};

TEST_F(Residue_terms, every_term_of_every_residue_file_meets_openmm_under_both_force_fields) {
  const struct {
    const char* name;
    double QV::Residue_terms::*reference;
    double (QV::Conventional_interactions::*ours)() const;
    double tolerance;
  } terms[] = {{"bond", &QV::Residue_terms::bond, &QV::Conventional_interactions::bond_energy, 2e-6},
               {"angle", &QV::Residue_terms::angle, &QV::Conventional_interactions::angle_energy, 2e-6},
               {"improper", &QV::Residue_terms::improper, &QV::Conventional_interactions::improper_energy, 1e-4},
               {"torsion", &QV::Residue_terms::torsion, &QV::Conventional_interactions::torsion_energy, 1e-4},
               {"van der Waals", &QV::Residue_terms::van_der_Waals, &QV::Conventional_interactions::van_der_Waals_energy, 2e-6},
               {"electrostatic", &QV::Residue_terms::electrostatic, &QV::Conventional_interactions::electrostatic_energy, 2e-6}};
  for (const char* force_field : {"AMBER94", "OPLS"}) {
    double largest[6] = {};
    for (const char* file : QV::residue_files) {
      SCOPED_TRACE(std::string(force_field) + " " + file);
      std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
      model->load_replacing((std::string(KM_SOURCE_DIR) + "/data/Repository/- Amino Acids/" + file).c_str(), "auto detect");
      QV::set_force_field(model->kit(), force_field);
      QV::force_field(model->kit()).reset_errors(false);
      QV::Conventional_interactions interaction(*model);
      interaction.energy();
      EXPECT_EQ(QV::force_field(model->kit()).missing_count, 0);
      const QV::Residue_terms reference = QV::residue_terms(force_field, file);
      for (int t = 0; t < 6; ++t) {
        const double difference = (interaction.*terms[t].ours)() - reference.*terms[t].reference;
        largest[t] = std::max(largest[t], std::fabs(difference));
        EXPECT_NEAR((interaction.*terms[t].ours)(), reference.*terms[t].reference, terms[t].tolerance) << terms[t].name;
      }
    }
    std::printf("%s, largest difference from OpenMM (kcal/mol):", force_field);
    for (int t = 0; t < 6; ++t) std::printf(" %s %.1e", terms[t].name, largest[t]);
    std::printf("\n");
  }
}

}  // namespace
