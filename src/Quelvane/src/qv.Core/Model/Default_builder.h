#ifndef QV_MODEL_DEFAULT_BUILDER_H
#define QV_MODEL_DEFAULT_BUILDER_H

#include "Model/Builder.h"
#include "Util/DbC.h"

namespace QV {

// Makes every object from a prototype and hands it to the model: atoms from the model's atom
// prototype, bonds from its bond prototype, the rest from the prototypes in the repository.
// Stateless: made where it is needed and dropped after.
class Default_builder : public Builder, public DbC {
 public:
  // A clone of the model's atom prototype with the element.
  Atom& add_atom(Model& model, const Element& element) override;
  // Created by the model's bond prototype; listed in both atoms.
  Bond& add_bond(Model& model, Atom& a, Atom& b, const Order& order) override;
  // Created by the repository's distance-restraint prototype (which does not keep the name) and
  // added to the model's interactions.
  Interaction& add_restraint(Model& model, Atom& a, Atom& b, const Text& name, double r, double k) override;
  // Empty clones of the repository's prototypes.
  Molecule& add_molecule(Model& model) override;
  Residue& add_residue(Model& model) override;
  // Created by the repository's joint prototype.
  Joint& add_joint(Model& model, Atom& stub, Atom& terminal, Atom& directional) override;
};

}  // namespace QV

#endif
