#ifndef KM_TESTS_RESIDUE_CHAIN_H
#define KM_TESTS_RESIDUE_CHAIN_H

#include <memory>
#include <string>
#include <vector>

namespace QV {
class Model;
class Molecule;
class Torsion_setter;
}  // namespace QV

namespace km_test {

// The shipped amino-acid residue files and conformations, and chains built from them as the
// sequence panel builds them. The building prototypes and the shipped fine types must be in place.

// The folder of the shipped amino-acid files, with a closing slash.
std::string amino_acid_folder();
// The residue file of a one-letter code ("A" is Alanine.qvl).
std::string amino_acid_file(char letter);
// Adds the records of a conformation file of that folder ("alpha-helix.conf") to the setter.
void read_conformation(const std::string& name, QV::Torsion_setter& setter);

// Makes the model a new one holding the chain of the residues, each given the conformation as
// the sequence panel gives it: the residue just added takes the conformation's torsions.
void build_chain(std::unique_ptr<QV::Model>& model, const std::string& letters, QV::Torsion_setter& conformation);
QV::Molecule& first_chain(QV::Model& model);

// Pairs of atoms more than three bonds apart that stand closer than 2.5 A (both heavy) or
// 1.5 A (one a hydrogen), each named by the fine types of its atoms, their residues' places
// in the model and the distance.
std::vector<std::string> close_contacts(QV::Model& model);

}  // namespace km_test

#endif
