#include "Storable/Pull_on_builder.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Residue.h"
#include "Factory/Prototype_repository.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Util/Flaw.h"

#include <memory>

namespace QV {

Atom& Pull_on_builder::atom_to_pull(Model& model, int index, const Element& element) {
  if (model.atom_count() <= index) throw Text("Pull on more atoms than number of atoms in model.");
  Atom& atom = model.atom(index);
  if (!(atom.element() == element)) throw Text("Pull on diffetent elements.");
  return atom;
}

Atom& Pull_on_builder::add_atom(Model& model, const Element& element) {
  Atom& atom = atom_to_pull(model, atoms_, element);
  ++atoms_;
  return atom;
}

Bond& Pull_on_builder::add_bond(Model& model, Atom& a, Atom& b, const Order& order) {
  // Two atoms share one bond at most, so the bond found is the one that joins them.
  if (Bond* found = bond_between(model, a, b)) {
    found->set_order(order);
    return *found;
  }
  std::unique_ptr<Bond> bond(prototype<Bond>().create(a, b, order));
  model.add_bond(bond.get());
  return *bond.release();
}

Interaction& Pull_on_builder::add_restraint(Model&, Atom&, Atom&, const Text&, double, double) { QV_FLAW("Fix me"); }

Molecule& Pull_on_builder::add_molecule(Model& model) {
  const int i = molecules_++;
  if (i < model.molecule_count()) return model.molecule(i);
  std::unique_ptr<Molecule> molecule(prototype<Molecule>().clone());
  model.add_molecule(molecule.get());
  return *molecule.release();
}

Residue& Pull_on_builder::add_residue(Model& model) {
  const int i = residues_++;
  if (i < model.residue_count()) return model.residue(i);
  std::unique_ptr<Residue> residue(prototype<Residue>().clone());
  model.add_residue(residue.get());
  return *residue.release();
}

Joint& Pull_on_builder::add_joint(Model& model, Atom& stub, Atom& terminal, Atom& directional) {
  const int i = joints_++;
  if (i < model.joint_count()) return model.joint(i);
  std::unique_ptr<Joint> joint(prototype<Joint>().create(stub, terminal, directional));
  model.add_joint(joint.get());
  return *joint.release();
}

}  // namespace QV
