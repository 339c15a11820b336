/*
 * Pulls a file onto an existing model: each add call returns the model's next existing object of
 * its kind, found by position through the builder's own counter, and makes a new one only when the
 * model has run out. Atoms are never made; running out of atoms or meeting a different element
 * throws a Text. Bonds are found by their two atoms, and restraints by scanning the model's
 * distance-restraint terms in either atom order. A found bond or restraint takes the file's
 * values. Calls must come in the file's order, since each counter maps that order onto model
 * indices.
 */
#include "Storable/Pull_on_builder.h"

#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Residue.h"
#include "Factory/Prototype_repository.h"
#include "Interaction/Composite_interaction.h"
#include "Interaction/Distance_restraint.h"
#include "Model/Default_builder.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Util/Flaw.h"

#include <memory>

namespace QV {

Atom& Pull_on_builder::atom_to_pull(Model& model, int index, const Element& element) {
  // Atoms are counted from 1 in messages, as the user counts them in the file.
  if (model.atom_count() <= index)
    throw Text("Pull on more atoms than number of atoms in model.") + " The file's atom " + Text(index + 1) +
        " has no atom of the model (it has " + Text(model.atom_count()) + ").";
  Atom& atom = model.atom(index);
  if (!(atom.element() == element))
    throw Text("Pull on diffetent elements.") + " The file's atom " + Text(index + 1) + " is " + element.symbol() +
        ", the model's atom " + Text(index + 1) + " is " + atom.element().symbol() + ".";
  return atom;
}

Atom& Pull_on_builder::add_atom(Model& model, const Element& element) {
  // The counter rises only after atom_to_pull succeeds. For example, the third call checks model
  // atom 2.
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
  // The unique_ptr frees the new bond if model.add_bond throws. Releasing it hands ownership to
  // the model once the model holds the bond.
  std::unique_ptr<Bond> bond(prototype<Bond>().create(a, b, order));
  model.add_bond(bond.get());
  return *bond.release();
}

// A restraint the model holds on the same two atoms takes the file's values, as a bond takes its
// order; otherwise the model gains it.
Interaction& Pull_on_builder::add_restraint(Model& model, Atom& a, Atom& b, const Text& name, double r, double k) {
  Composite_interaction& terms = model.kit().interactions();
  for (int i = 0; i < terms.term_count(); ++i) {
    auto* held = dynamic_cast<Distance_restraint*>(&terms.term(i));
    if (held && ((held->first() == &a && held->second() == &b) || (held->first() == &b && held->second() == &a))) {
      held->set_target(r, k);
      return *held;
    }
  }
  // When no held restraint joins a and b, the default builder adds a new one.
  return Default_builder().add_restraint(model, a, b, name, r, k);
}

Molecule& Pull_on_builder::add_molecule(Model& model) {
  const int i = molecules_++;
  // With two molecules in the model, the third call (i == 2) creates a new molecule.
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
  // Joints are matched by position only; the stub, terminal and directional atoms passed in are
  // not compared.
  if (i < model.joint_count()) return model.joint(i);
  std::unique_ptr<Joint> joint(prototype<Joint>().create(stub, terminal, directional));
  model.add_joint(joint.get());
  return *joint.release();
}

}  // namespace QV
