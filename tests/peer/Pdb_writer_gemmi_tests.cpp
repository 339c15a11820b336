// PDB files written by the program, read by gemmi: residues with negative numbers and atoms of
// pseudo-elements keep their residues, serial numbers and names; the atom names of a real Mol2
// file (Open Babel's dioxin example) arrive in the PDB file written from it.
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom/Pdb_attributes.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "support/Child_program.h"
#include "support/User_tree.h"
#include "support/Gemmi_peer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

class Pdb_writer_gemmi : public km_test::User_tree {
 protected:
  void SetUp() override {
    User_tree::SetUp();
    KM_SKIP_WITHOUT_GEMMI();
    QV::register_default_prototypes();
    model.reset(QV::prototype<QV::Model>().clone());
  }
  void TearDown() override {
    model.reset();
    User_tree::TearDown();
  }
  // gemmi's reading of the file: one line per atom of its first model, "residue-number serial
  // name element", in file order.
  static std::vector<std::string> gemmi_atoms(const std::string& file) {
    const std::string script =
        "import sys, gemmi\n"
        "st = gemmi.read_structure(sys.argv[1])\n"
        "for ch in st[0]:\n"
        "    for r in ch:\n"
        "        for a in r:\n"
        "            print(r.seqid.num, a.serial, a.name, a.element.name)\n";
    const km_test::Child_run run = km_test::run_child("/usr/bin/python3", {"-c", script, file});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
  }
  static int gemmi_residue_count(const std::string& file) {
    const km_test::Child_run run = km_test::run_child(
        "/usr/bin/python3",
        {"-c", "import sys, gemmi\nst = gemmi.read_structure(sys.argv[1])\nprint(sum(len(c) for c in st[0]))", file});
    EXPECT_EQ(run.status, 0) << run.err;
    return std::stoi(run.out);
  }

  std::unique_ptr<QV::Model> model;
};

// 27 residues numbered -13 to 13, each of a carbon and an atom of a pseudo-element, as a file
// gave them: gemmi finds 27 residues with their numbers, and every serial number.
TEST_F(Pdb_writer_gemmi, negative_residue_numbers_and_pseudo_elements_keep_their_residues_and_serials) {
  const char* const pseudo[] = {"Unknown", "Dummy", "Any"};
  std::vector<std::string> expected;
  for (int r = -13; r <= 13; ++r)
    for (const char* element : {"C", pseudo[(r + 13) % 3]}) {
      QV::Atom* atom = model->atom_prototype().clone(QV::Element(element));
      atom->set_position(r, 0.5 * r, 1);
      const bool carbon = element[0] == 'C';
      const char* name = carbon ? "CA" : "X";
      atom->kit().set_pdb_attributes(new QV::Pdb_attributes(-1, name, "LIG", r, 'A', -1));
      model->add_atom(atom);
      expected.push_back(std::to_string(r) + " " + std::to_string(model->atom_count()) + " " + name + " " +
                         (carbon ? "C" : "X"));
    }
  const std::string file = root() + "Work/chain.pdb";
  ASSERT_TRUE(model->save(file.c_str(), "auto detect"));
  EXPECT_EQ(gemmi_residue_count(file), 27);
  EXPECT_EQ(gemmi_atoms(file), expected);
}

// The names a Mol2 file gives its atoms are the names gemmi reads from the PDB file written from
// it; the names expected are split from the Mol2 file's atom lines here.
TEST_F(Pdb_writer_gemmi, a_mol2_files_atom_names_reach_the_pdb_file) {
  const std::string dioxin = "/usr/share/doc/openbabel/examples/dioxin.mol2";
  if (!std::filesystem::exists(dioxin)) KM_SKIP_MISSING("openbabel's examples are not installed");
  std::vector<std::string> names;
  {
    std::ifstream in(dioxin);
    bool atoms = false;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("@<TRIPOS>", 0) == 0) {
        atoms = line.rfind("@<TRIPOS>ATOM", 0) == 0;
        continue;
      }
      std::istringstream words(line);
      std::string id, name;
      if (atoms && words >> id >> name) names.push_back(name);
    }
  }
  ASSERT_FALSE(names.empty());
  model->load_replacing(dioxin.c_str(), "auto detect");
  const std::string file = root() + "Work/dioxin.pdb";
  ASSERT_TRUE(model->save(file.c_str(), "auto detect"));
  std::vector<std::string> read;
  for (const std::string& line : gemmi_atoms(file)) {
    std::istringstream words(line);
    std::string residue, serial, name;
    words >> residue >> serial >> name;
    read.push_back(name);
  }
  EXPECT_EQ(read, names);
}

}  // namespace
