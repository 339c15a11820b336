#ifndef KM_TESTS_BUILT_MOLECULE_H
#define KM_TESTS_BUILT_MOLECULE_H

#include "Atom_groups/Arbitrary_atom_group.h"
#include "Atom_groups/Arbitrary_bond_group.h"

#include <memory>
#include <vector>

namespace QV {
class Atom;
class Bond;
}  // namespace QV

namespace km_test {

// Atoms and single bonds made in code from the registered prototypes (default prototypes and
// the type list must be in place), with the atom group and the bond group that hold them in
// the order they were added. Bonds go before their atoms.
class Built_molecule {
 public:
  Built_molecule();
  ~Built_molecule();
  Built_molecule(const Built_molecule&) = delete;
  Built_molecule& operator=(const Built_molecule&) = delete;

  // An atom of the element with the force-field type of that name, coordinates set one by one
  // through the atom's own setters (views renewed, listeners run).
  QV::Atom& add_atom(const char* symbol, const char* type, double x, double y, double z);
  QV::Bond& add_bond(int i, int j);

  const QV::Arbitrary_atom_group& atoms() const { return atoms_; }
  const QV::Arbitrary_bond_group& bonds() const { return bonds_; }
  int atom_count() const { return atoms_.atom_count(); }
  QV::Atom& atom(int i) { return *owned_atoms_[i]; }
  const QV::Atom& atom(int i) const { return *owned_atoms_[i]; }
  int bond_count() const { return bonds_.bond_count(); }

 private:
  std::vector<std::unique_ptr<QV::Atom>> owned_atoms_;
  std::vector<std::unique_ptr<QV::Bond>> owned_bonds_;
  QV::Arbitrary_atom_group atoms_;
  QV::Arbitrary_bond_group bonds_;
};

// An atom of a test molecule: element symbol, force-field type, coordinates (Angstrom).
struct Atom_row {
  const char* symbol;
  const char* type;
  double x, y, z;
};

// Ethane as the AMBER energy checks use it, nearly eclipsed: C1, C2 ("CT"), then H3 to H5 on
// C1 and H6 to H8 on C2 ("HC"); bonds C1-C2, C1-H3, C1-H4, C1-H5, C2-H6, C2-H7, C2-H8.
extern const Atom_row ethane_atoms[8];
extern const int ethane_bonds[7][2];
void build_ethane(Built_molecule& molecule);

}  // namespace km_test

#endif
