#ifndef KM_TESTS_BONDED_ATOMS_H
#define KM_TESTS_BONDED_ATOMS_H

#include "support/Engine_prototypes.h"

#include <memory>
#include <vector>

namespace QV {
class Atom;
class Bond;
class Molecule;
}  // namespace QV

namespace km_test {

// Small structures for tests: atoms cloned from the default atom prototype, bonds created by
// the default bond prototype, molecules cloned from the molecule prototype. The fixture owns
// them all and deletes the molecules, then the bonds, then the atoms.
class Bonded_atoms : public Engine_prototypes {
 protected:
  Bonded_atoms();
  ~Bonded_atoms() override;

  // A new atom of the element at (x, y, z).
  QV::Atom& atom(const char* element, double x = 0, double y = 0, double z = 0);
  // A single bond a-b (a lists b after its earlier partners, and b lists a).
  QV::Bond& bond(QV::Atom& a, QV::Atom& b);
  // Bonds the atoms one after the other: a0-a1, a1-a2, ...
  void chain(const std::vector<QV::Atom*>& atoms);
  // A new molecule holding the atoms in the given order.
  QV::Molecule& molecule(const std::vector<QV::Atom*>& atoms);

  // n atoms of the element, bonded in a chain; ring closes it.
  std::vector<QV::Atom*> chain_of(int n, const char* element = "C");
  std::vector<QV::Atom*> ring_of(int n, const char* element = "C");

  // Whether any of the atoms carries the visit mark.
  static bool any_marked(const std::vector<QV::Atom*>& atoms);

 private:
  std::vector<std::unique_ptr<QV::Atom>> atoms_;
  std::vector<std::unique_ptr<QV::Bond>> bonds_;
  std::vector<std::unique_ptr<QV::Molecule>> molecules_;
};

}  // namespace km_test

#endif
