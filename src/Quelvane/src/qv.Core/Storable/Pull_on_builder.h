#ifndef QV_STORABLE_PULL_ON_BUILDER_H
#define QV_STORABLE_PULL_ON_BUILDER_H

#include "Model/Builder.h"
#include "Util/DbC.h"

namespace QV {

// The builder for pulling a file onto an existing model: instead of making new objects it hands
// back the model's own atoms, molecules, residues and joints in model order, so any reader moves
// the model's atoms to the file's coordinates. Bonds that exist take the file's order; missing
// molecules, residues, joints and bonds are added.
class Pull_on_builder : public Builder, public DbC {
 public:
  // The next atom of the model. Running out of atoms or a different element is a data error of
  // the file (a thrown Text), reported by the reader.
  Atom& add_atom(Model& model, const Element& element) override;
  // The model's atom that the file's atom number `index` (from 0) of the element lands on; the
  // data error of add_atom when there is none or it is another element.
  static Atom& atom_to_pull(Model& model, int index, const Element& element);
  Bond& add_bond(Model& model, Atom& a, Atom& b, const Order& order) override;
  // Pulling restraints on is not supported: fails with "Fix me".
  Interaction& add_restraint(Model& model, Atom& a, Atom& b, const Text& name, double r, double k) override;
  Molecule& add_molecule(Model& model) override;
  Residue& add_residue(Model& model) override;
  // The next joint of the model (the atoms are not compared), or a new one on the atoms.
  Joint& add_joint(Model& model, Atom& stub, Atom& terminal, Atom& directional) override;

 private:
  int atoms_ = 0;
  int molecules_ = 0;
  int residues_ = 0;
  int joints_ = 0;
};

}  // namespace QV

#endif
