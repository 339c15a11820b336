/*
 * Builds model objects from prototypes and hands them to the model or its kit. Atoms, bonds,
 * molecules, residues and joints share one pattern: the new object sits in a unique_ptr, the
 * model's add is called, and taken checks that the model's last entry is that object before giving
 * up ownership. Restraints go to the kit's interactions instead, and a repeated bond is refused
 * before anything is made.
 */
#include "Model/Default_builder.h"

#include "Atom/Atom.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Residue.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Interaction/Composite_interaction.h"
#include "Interaction/Distance_restraint.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"

#include "Util/Flaw.h"

#include <memory>

namespace QV {

namespace {

// Each object is held here until the model has taken it. A model that did not list it (the null
// model takes nothing) gets no object: it is deleted here and the operation fails.
template <class T>
T& taken(std::unique_ptr<T>& object, int count, const T* last) {
  // A count of zero or a different last entry means the model kept nothing; the flaw leaves the
  // unique_ptr holding the object, so it is deleted on the way out.
  if (count == 0 || last != object.get()) QV_FLAW("The model did not take the new object.");
  return *object.release();
}

}  // namespace

Atom& Default_builder::add_atom(Model& model, const Element& element) {
  std::unique_ptr<Atom> atom(model.atom_prototype().clone(element));
  model.add_atom(atom.get());
  const int n = model.atom_count();
  // Only the last entry is compared, so the model must append: an object it lists anywhere else
  // counts as not taken.
  return taken(atom, n, n > 0 ? &model.atom(n - 1) : nullptr);
}

// A second bond between two atoms is reported and left out; the first one is handed back.
Bond& Default_builder::add_bond(Model& model, Atom& a, Atom& b, const Order& order) {
  // Checked before the prototype creates anything, so a refused bond needs no undoing.
  if (Bond* existing = bond_between(model, a, b)) {
    User::instance().warning(Text("Atoms ") + atom_label(model, a) + " and " + atom_label(model, b) +
                             " are bound already: the second bond between them is left out.");
    return *existing;
  }
  std::unique_ptr<Bond> bond(model.bond_prototype().create(a, b, order));
  model.add_bond(bond.get());
  const int n = model.bond_count();
  return taken(bond, n, n > 0 ? &model.bond(n - 1) : nullptr);
}

Interaction& Default_builder::add_restraint(Model& model, Atom& a, Atom& b, const Text& name, double r, double k) {
  // Called first, so a refusal leaves no restraint behind.
  model.kit().refuse_change_while_running("its restraints");
  std::unique_ptr<Interaction> restraint(prototype<Distance_restraint>().create(a, b, &name, r, k));
  Composite_interaction& interactions = model.kit().interactions();
  // The reference is taken before release hands ownership to the interactions, which are never
  // asked for the object back.
  Interaction& added = *restraint;
  interactions.add(restraint.release());
  return added;
}

Molecule& Default_builder::add_molecule(Model& model) {
  std::unique_ptr<Molecule> molecule(prototype<Molecule>().clone());
  model.add_molecule(molecule.get());
  const int n = model.molecule_count();
  return taken(molecule, n, n > 0 ? &model.molecule(n - 1) : nullptr);
}

Residue& Default_builder::add_residue(Model& model) {
  std::unique_ptr<Residue> residue(prototype<Residue>().clone());
  model.add_residue(residue.get());
  const int n = model.residue_count();
  return taken(residue, n, n > 0 ? &model.residue(n - 1) : nullptr);
}

Joint& Default_builder::add_joint(Model& model, Atom& stub, Atom& terminal, Atom& directional) {
  std::unique_ptr<Joint> joint(prototype<Joint>().create(stub, terminal, directional));
  model.add_joint(joint.get());
  const int n = model.joint_count();
  return taken(joint, n, n > 0 ? &model.joint(n - 1) : nullptr);
}

}  // namespace QV
