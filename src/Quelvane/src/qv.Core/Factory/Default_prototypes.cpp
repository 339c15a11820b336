/*
 * Files the default prototypes in the order they depend on each other, and keeps the optional
 * add-builder maker that set_add_builder_maker installs.
 */
#include "Factory/Default_prototypes.h"

#include "Atom/Atom_impl.h"
#include "Atom_groups/Default_bond.h"
#include "Atom_groups/Default_id.h"
#include "Atom_groups/Molecule_impl.h"
#include "Atom_groups/Residue_impl.h"
#include "Factory/Prototype_repository.h"
#include "Interaction/Distance_restraint.h"
#include "Model/Joint.h"
#include "Model/Model_impl.h"
#include "Model/Add_builder.h"

#include <memory>

namespace QV {

namespace {
Add_builder_maker add_builder_maker = nullptr;
}

void set_add_builder_maker(Add_builder_maker make) { add_builder_maker = make; }

void register_default_prototypes() {
  add_adopted<ID>(new Default_id);

  // The atom needs the identity filed above.
  std::unique_ptr<Atom_impl> atom(new Atom_impl(Element("C")));
  atom->kit().set_hyperchem_attributes(new Hyperchem_attributes(*atom));
  add_adopted<Atom>(atom.release());

  add_adopted<Bond>(new Default_bond);
  add_adopted<Distance_restraint>(new Distance_restraint);
  add_adopted<Residue>(new Residue_impl);
  add_adopted<Joint>(new Joint);
  add_adopted<Molecule>(new Molecule_impl);
  // The model clones the atom and bond prototypes filed above.
  add_adopted<Model>(new Model_impl(Model_kit::prototype));
  // The maker is read on each call, so it must be installed before the engine starts for this
  // entry to be filed.
  if (add_builder_maker != nullptr) add_adopted<Add_builder>(add_builder_maker());
}

}  // namespace QV
