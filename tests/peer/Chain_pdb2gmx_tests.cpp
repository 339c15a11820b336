// Chains built from the residue repository, saved as PDB and handed to GROMACS pdb2gmx with
// amber94.ff: pdb2gmx must know every residue (the caps included) and every atom, hydrogens kept.
#include "Add_builder_impl.h"
#include "Atom_groups/Molecular_group.h"
#include "Atom/Atom.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Residue.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Sequence_editor.h"
#include "support/Child_program.h"
#include "support/Gromacs_peptide.h"
#include "support/Installed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Chain_pdb2gmx : public km_test::Peptide_fixture {
 protected:
  void SetUp() override {
    Peptide_fixture::SetUp();
    if (km_test::run_child("/usr/bin/env", {"gmx", "-quiet", "--version"}).status != 0)
      KM_SKIP_MISSING("GROMACS (gmx) is not installed");
    QV::install_build_prototypes();
  }

  // The topology's atom count, or the test fails with pdb2gmx's complaint.
  int pdb2gmx_atoms(const std::string& folder) {
    const std::string work = root() + "Work/";
    std::filesystem::create_directories(work);
    const std::string pdb = work + "chain.pdb";
    std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
    QV::Sequence_editor& editor = model->kit().sequence_editor();
    const std::string repository = std::string(KM_SOURCE_DIR) + "/data/Repository/" + folder + "/";
    editor.start_chain((repository + files.front() + ".qvl").c_str());
    auto chain = [&]() -> QV::Molecule& {
      return static_cast<QV::Molecule&>(const_cast<QV::Molecular_group&>(editor.chains()).molecule(0));
    };
    for (std::size_t i = 1; i < files.size(); ++i)
      EXPECT_EQ(editor.insert_residue(0, chain().residue_count() - 1, (repository + files[i] + ".qvl").c_str()), 1) << files[i];
    EXPECT_TRUE(model->save(pdb.c_str(), "auto detect"));
    built_charges.clear();
    for (int r = 0; r < chain().residue_count(); ++r) {
      double q = 0;
      for (int i = 0; i < chain().residue(r).atom_count(); ++i) q += chain().residue(r).atom(i).charge();
      built_charges.push_back(q);
    }
    const km_test::Child_run run =
        km_test::run_child("/usr/bin/env", {"gmx", "-quiet", "pdb2gmx", "-f", pdb, "-o", work + "out.gro", "-p",
                                            work + "out.top", "-i", work + "posre.itp", "-ff", "amber94", "-water", "none"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::ifstream gro(work + "out.gro");
    std::string title;
    int atoms = -1;
    std::getline(gro, title);
    gro >> atoms;
    EXPECT_EQ(atoms, model->atom_count());
    return atoms;
  }

  // The residue names of pdb2gmx's topology, in order; with the charge of each in charges.
  std::vector<std::string> topology_residues(std::vector<double>* charges = nullptr) {
    std::ifstream top(root() + "Work/out.top");
    std::vector<std::string> names;
    std::string line, section;
    int last = 0;
    while (std::getline(top, line)) {
      line = line.substr(0, line.find(';'));
      if (line.find('[') != std::string::npos) {
        section = line;
        continue;
      }
      std::istringstream row(line);
      int nr = 0, resnr = 0, cgnr = 0;
      std::string type, residue, atom;
      double charge = 0;
      if (section.find("atoms") != std::string::npos && row >> nr >> type >> resnr >> residue >> atom >> cgnr >> charge) {
        if (resnr != last) {
          names.push_back(residue);
          if (charges) charges->push_back(0);
          last = resnr;
        }
        if (charges) charges->back() += charge;
      }
    }
    return names;
  }

  std::vector<std::string> files;
  // The charge of each residue of the last chain built, in chain order.
  std::vector<double> built_charges;

  // pdb2gmx's topology has these residues, each with the charge of the residue built.
  void expect_topology(const std::vector<std::string>& blocks) {
    std::vector<double> charges;
    EXPECT_EQ(topology_residues(&charges), blocks);
    ASSERT_EQ(built_charges.size(), charges.size());
    for (std::size_t r = 0; r < charges.size(); ++r) EXPECT_NEAR(built_charges[r], charges[r], 1e-3) << r;
  }
};

TEST_F(Chain_pdb2gmx, accepts_a_capped_chain_of_the_twenty_amino_acids_with_its_hydrogens) {
  files = {"Alanine", "Arginine", "Asparagine", "Aspartic acid", "Cysteine", "Glutamic acid", "Glutamine",
           "Glycine", "Histidine", "Isoleucine", "Leucine", "Lysine", "Methionine", "Phenylalanine",
           "Proline", "Serine", "Threonine", "Tryptophan", "Tyrosine", "Valine"};
  EXPECT_GT(pdb2gmx_atoms("- Amino Acids"), 300);
}

TEST_F(Chain_pdb2gmx, accepts_a_strand_of_the_four_nucleotides_with_its_hydrogens) {
  files = {"Adenine", "Cytosine", "Guanine", "Thymine"};
  EXPECT_GT(pdb2gmx_atoms("- B-DNA"), 100);
  // One nucleotide per file, the ends typed as GROMACS's 5' and 3' nucleotides, each with the
  // charge of its block.
  expect_topology({"DA5", "DC", "DG", "DT3"});
}

// Strands of one letter and of fifteen: pdb2gmx types one block per letter, the lone nucleotide
// as such, and adds no atom.
TEST_F(Chain_pdb2gmx, types_one_block_per_letter_of_a_strand) {
  const std::map<char, std::string> file_of = {{'A', "Adenine"}, {'C', "Cytosine"}, {'G', "Guanine"}, {'T', "Thymine"}};
  for (const std::string letters : {"T", "GATTACAGCTTAGGC"}) {
    SCOPED_TRACE(letters);
    files.clear();
    std::vector<std::string> blocks;
    for (std::size_t i = 0; i < letters.size(); ++i) {
      files.push_back(file_of.at(letters[i]));
      const char* end = letters.size() == 1 ? "N" : i == 0 ? "5" : i + 1 == letters.size() ? "3" : "";
      blocks.push_back(std::string("D") + letters[i] + end);
    }
    EXPECT_GT(pdb2gmx_atoms("- B-DNA"), 30);
    expect_topology(blocks);
  }
}

}  // namespace
