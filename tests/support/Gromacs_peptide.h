#ifndef KM_TESTS_GROMACS_PEPTIDE_H
#define KM_TESTS_GROMACS_PEPTIDE_H

#include "support/Chem_data_fixture.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QV {
class Model;
}

namespace km_test {

// One atom of a topology written by GROMACS pdb2gmx, with its place from pdb2gmx's PDB file.
struct Gromacs_atom {
  std::string type, residue, name;
  double charge, mass;
  double x, y, z;  // A
};

// The atoms and bonds of a pdb2gmx topology (".top") and the coordinates of its PDB file.
struct Gromacs_peptide {
  std::vector<Gromacs_atom> atoms;
  std::vector<std::pair<int, int>> bonds;  // 0-based
};

// Reads tests/fixtures/peptides/<name>.<force field>.{top,pdb}; fails the test when a file is
// unreadable or the two disagree.
Gromacs_peptide read_gromacs_peptide(const std::string& name, const std::string& force_field);
std::string peptide_fixture(const std::string& name, const std::string& force_field, const char* extension);

// The shipped force-field data with the fine types of "FineType.qvl" registered, and models of
// pdb2gmx's peptides typed under one of the shipped force fields.
class Peptide_fixture : public Chem_data_fixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A model of the peptide's atoms (element from the mass), places and bonds, each atom with the
  // fine type of its residue and atom name ("ALA_CA"; oplsaa.ff's residue names read as
  // amber94.ff's), typed under the force field.
  std::unique_ptr<QV::Model> typed_model(const Gromacs_peptide& peptide, const char* force_field);
};

}  // namespace km_test

#endif
