/*
 * Model fixture: a fresh model cloned from the Model prototype, with a Hint_record attached that
 * collects the model's notification hints into hints. Each builder goes through a Default_builder,
 * so the new atoms, bonds, molecules, residues and joints are registered with the model.
 * build_sample makes the 11-atom sample the copy tests share and then clears hints. The static
 * helpers describe any model by atom indices, using -1 for an atom it does not hold.
 */
#include "Model_fixture.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Atom_groups/Residue.h"
#include "Factory/Prototype_repository.h"
#include "Model/Default_builder.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"

namespace km_test {

Model_fixture::Model_fixture() : model(QV::prototype<QV::Model>().clone()) {
  model->kit().attach(new Hint_record(hints), true);
}

// Resets the model inside the destructor body, so the model and its Hint_record go before any
// member is destroyed, including hints.
Model_fixture::~Model_fixture() { model.reset(); }

QV::Atom& Model_fixture::atom(const char* element, double x, double y, double z) {
  QV::Default_builder builder;
  QV::Atom& a = builder.add_atom(*model, QV::Element(element));
  a.set_position(x, y, z);
  return a;
}

QV::Bond& Model_fixture::bond(QV::Atom& a, QV::Atom& b, char order) {
  QV::Default_builder builder;
  return builder.add_bond(*model, a, b, QV::Order(order));
}

QV::Molecule& Model_fixture::molecule(const std::vector<QV::Atom*>& atoms) {
  QV::Default_builder builder;
  QV::Molecule& m = builder.add_molecule(*model);
  for (QV::Atom* a : atoms) m.add_atom(*a);
  return m;
}

QV::Residue& Model_fixture::residue(const std::vector<QV::Atom*>& atoms, const char* name) {
  QV::Default_builder builder;
  QV::Residue& r = builder.add_residue(*model);
  r.set_name(name);
  for (QV::Atom* a : atoms) r.add_atom(*a);
  return r;
}

// A null residue leaves the joint outside any residue.
QV::Joint& Model_fixture::joint(QV::Atom& stub, QV::Atom& terminal, QV::Atom& directional, QV::Residue* residue) {
  QV::Default_builder builder;
  QV::Joint& j = builder.add_joint(*model, stub, terminal, directional);
  if (residue) residue->add_joint(j);
  return j;
}

void Model_fixture::build_sample() {
  const char* chain[] = {"N", "C", "C", "O", "N", "C", "C", "O"};
  std::vector<QV::Atom*> a;
  // A zigzag in the z = 0 plane: x steps 1.4 and y alternates 0 and 0.8, e.g. atom 3 at (4.2, 0.8,
  // 0).
  for (int i = 0; i < 8; ++i) a.push_back(&atom(chain[i], 1.4 * i, (i % 2) * 0.8, 0));
  bond(*a[0], *a[1]);
  bond(*a[1], *a[2]);
  bond(*a[2], *a[3], 'd');
  // The bond from atom 2 to atom 4 links the two residues.
  bond(*a[2], *a[4], 'a');
  bond(*a[4], *a[5]);
  bond(*a[5], *a[6]);
  bond(*a[6], *a[7], 'd');
  QV::Molecule& chain_molecule = molecule(a);
  QV::Residue& ala = residue({a[0], a[1], a[2], a[3]}, "ALA");
  ala.set_short("A");
  ala.set_alias("Alanine");
  ala.set_comment("first");
  QV::Residue& gly = residue({a[4], a[5], a[6], a[7]}, "GLY");
  // Each residue gets two joints, one at each end, with the end atom as stub.
  joint(*a[0], *a[1], *a[2], &ala);
  joint(*a[3], *a[2], *a[1], &ala);
  joint(*a[4], *a[5], *a[6], &gly);
  joint(*a[7], *a[6], *a[5], &gly);
  // Builds the molecule's residue list from its atoms, giving the two residues the tests expect.
  chain_molecule.rebuild_residues();

  QV::Atom& o = atom("O", 0, 5, 0);
  QV::Atom& h1 = atom("H", 0.96, 5, 0);
  QV::Atom& h2 = atom("H", -0.24, 5.93, 0);
  bond(o, h1);
  bond(o, h2);
  molecule({&o, &h1, &h2});
  // Clears the hints raised while building, so a test sees only its own notifications.
  hints.clear();
}

std::string Model_fixture::elements() const { return elements(*model); }

std::string Model_fixture::elements(const QV::Model& model) {
  std::string s;
  for (int i = 0; i < model.atom_count(); ++i) s += model.atom(i).element().symbol();
  return s;
}

int Model_fixture::index_of(const QV::Model& model, const QV::Atom& atom) {
  for (int i = 0; i < model.atom_count(); ++i)
    if (&model.atom(i) == &atom) return i;
  // -1 when the atom is not held by the model.
  return -1;
}

std::vector<std::string> Model_fixture::bonds_of(const QV::Model& model) {
  std::vector<std::string> out;
  for (int i = 0; i < model.bond_count(); ++i) {
    const QV::Bond& b = model.bond(i);
    out.push_back(std::to_string(index_of(model, b.atom(0))) + "-" + std::to_string(index_of(model, b.atom(1))));
  }
  return out;
}

std::vector<int> Model_fixture::indices(const QV::Model& model, const QV::Atom_group& group) {
  std::vector<int> out;
  for (int i = 0; i < group.atom_count(); ++i) out.push_back(index_of(model, group.atom(i)));
  return out;
}

}  // namespace km_test
