#ifndef KM_TESTS_BUILT_MOLECULE_H
#define KM_TESTS_BUILT_MOLECULE_H

#include "Atom_groups/Atom_group.h"
#include "Collections/Array_of.h"

#include <memory>
#include <vector>

namespace QV {
class Atom;
class Bond;
}  // namespace QV

namespace km_test {

// Atoms and single bonds made in code from the registered prototypes (default prototypes and
// the type list must be in place), kept in the order they were added: the atom group and the
// bond list that energies are built from. Bonds go before their atoms.
class Built_molecule : public QV::Atom_group {
 public:
  Built_molecule();
  ~Built_molecule() override;

  // An atom of the element with the force-field type of that name, coordinates set one by one
  // through the atom's own setters (views renewed, listeners run).
  QV::Atom& add_atom(const char* symbol, const char* type, double x, double y, double z);
  QV::Bond& add_bond(int i, int j);

  int atom_count() const override { return static_cast<int>(atoms_.size()); }
  const QV::Atom& atom(int i) const override { return *atoms_[i]; }
  QV::Atom& atom(int i) override { return *atoms_[i]; }
  const QV::Array_of<QV::Bond>& bonds() const { return bonds_; }
  int bond_count() const { return bonds_.size(); }

 private:
  std::vector<std::unique_ptr<QV::Atom>> atoms_;
  std::vector<std::unique_ptr<QV::Bond>> owned_bonds_;
  QV::Array_of_ref<QV::Bond> bonds_;
};

// Ethane as the AMBER energy checks use it, nearly eclipsed (Angstrom): C1, C2 ("CT"), then
// H3 to H5 on C1 and H6 to H8 on C2 ("HC"); bonds C1-C2, C1-H3, C1-H4, C1-H5, C2-H6, C2-H7,
// C2-H8.
struct Ethane_atom {
  const char* symbol;
  const char* type;
  double x, y, z;
};
extern const Ethane_atom ethane_atoms[8];
extern const int ethane_bonds[7][2];
void build_ethane(Built_molecule& molecule);

}  // namespace km_test

#endif
