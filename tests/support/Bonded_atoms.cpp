/*
 * Builds small bonded structures for tests from the engine's default prototypes. Each maker
 * returns a reference into a vector of unique_ptr, so the reference stays valid until the fixture
 * goes. chain_of and ring_of build on atom and bond, and molecule only gathers atoms already made.
 */
#include "support/Bonded_atoms.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Factory/Prototype_repository.h"

namespace km_test {

Bonded_atoms::Bonded_atoms() = default;

// The body runs before the Engine_prototypes base destructor, so everything made here is gone
// before the repository is emptied.
Bonded_atoms::~Bonded_atoms() {
  molecules_.clear();
  bonds_.clear();
  atoms_.clear();
}

QV::Atom& Bonded_atoms::atom(const char* element, double x, double y, double z) {
  atoms_.emplace_back(QV::prototype<QV::Atom>().clone(QV::Element(element)));
  QV::Atom& a = *atoms_.back();
  a.set_position(x, y, z);
  return a;
}

QV::Bond& Bonded_atoms::bond(QV::Atom& a, QV::Atom& b) {
  bonds_.emplace_back(QV::prototype<QV::Bond>().create(a, b, QV::Order::Single));
  return *bonds_.back();
}

void Bonded_atoms::chain(const std::vector<QV::Atom*>& atoms) {
  for (std::size_t i = 1; i < atoms.size(); ++i) bond(*atoms[i - 1], *atoms[i]);
}

QV::Molecule& Bonded_atoms::molecule(const std::vector<QV::Atom*>& atoms) {
  molecules_.emplace_back(QV::prototype<QV::Molecule>().clone());
  QV::Molecule& m = *molecules_.back();
  for (QV::Atom* a : atoms) m.add_atom(*a);
  return m;
}

std::vector<QV::Atom*> Bonded_atoms::chain_of(int n, const char* element) {
  std::vector<QV::Atom*> atoms;
  // Atoms are laid 1.5 apart along x, so n = 3 gives x = 0, 1.5 and 3.
  for (int i = 0; i < n; ++i) atoms.push_back(&atom(element, 1.5 * i, 0, 0));
  chain(atoms);
  return atoms;
}

std::vector<QV::Atom*> Bonded_atoms::ring_of(int n, const char* element) {
  std::vector<QV::Atom*> atoms = chain_of(n, element);
  // With n = 2 this would bond the same pair a second time, and with n = 1 it would bond an atom
  // to itself, so only three or more atoms close.
  if (n > 2) bond(*atoms.back(), *atoms.front());
  return atoms;
}

// Returns at the first atom with the visited flag set. An empty list gives false.
bool Bonded_atoms::any_marked(const std::vector<QV::Atom*>& atoms) {
  for (const QV::Atom* a : atoms)
    if (!a->kit().flags_clear(QV::Atom_kit::visited)) return true;
  return false;
}

}  // namespace km_test
