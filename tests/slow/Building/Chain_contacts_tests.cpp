#include "Add_builder_impl.h"
#include "Model/Model.h"
#include "Model/Torsion_setter.h"
#include "support/Gromacs_peptide.h"
#include "support/Residue_chain.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class Chain_contacts : public km_test::Peptide_fixture {
 protected:
  void SetUp() override {
    Peptide_fixture::SetUp();
    QV::install_build_prototypes();
  }
  void TearDown() override {
    model.reset();
    Peptide_fixture::TearDown();
  }

  std::unique_ptr<QV::Model> model;
};

// Every chain of three amino acids (8 000) in every conformation the chain panel offers: no two
// atoms more than three bonds apart come closer than 2.5 A (heavy atoms) or 1.5 A (with a
// hydrogen). The caps count: they stand where the neighbouring residues' backbone would.
TEST_F(Chain_contacts, every_three_residues_in_every_conformation_keep_atoms_apart) {
  const std::string amino_acids = "ARNDCEQGHILKMFPSTWYV";
  std::map<std::string, std::size_t> failures;  // conformation and residues: close pairs
  std::string example;
  for (const char* name : {"- default -.conf", "alpha-helix.conf", "beta-strand.conf", "PPII.conf"}) {
    QV::Torsion_setter setter;
    km_test::read_conformation(name, setter);
    for (char a : amino_acids)
      for (char b : amino_acids)
        for (char c : amino_acids) {
          const std::string letters{a, b, c};
          km_test::build_chain(model, letters, setter);
          const std::vector<std::string> found = km_test::close_contacts(*model);
          if (found.empty()) continue;
          failures[std::string(name) + " " + letters] = found.size();
          if (example.empty()) example = std::string(name) + " " + letters + ": " + found.front();
        }
  }
  EXPECT_EQ(failures.size(), 0u) << example;
  int shown = 0;
  for (const auto& f : failures)
    if (shown++ < 40) ADD_FAILURE() << f.first << " " << f.second;
}

}  // namespace
