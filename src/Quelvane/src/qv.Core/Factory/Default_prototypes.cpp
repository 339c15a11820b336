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

#include <memory>

namespace QV {

namespace {

// The repository adopts the prototype; when it cannot take it, the prototype goes here.
template <class Interface>
void file(Interface* prototype) {
  try {
    Any entry(new Any::Adopt_holder<Interface*>(prototype));
    Prototype_repository::instance().add(entry);
  } catch (...) {
    delete prototype;
    throw;
  }
}

}  // namespace

void register_default_prototypes() {
  file<ID>(new Default_id);

  // The atom needs the identity filed above.
  std::unique_ptr<Atom_impl> atom(new Atom_impl(Element("C")));
  atom->kit().set_hyperchem_attributes(new Hyperchem_attributes(*atom));
  file<Atom>(atom.release());

  file<Bond>(new Default_bond);
  file<Distance_restraint>(new Distance_restraint);
  file<Residue>(new Residue_impl);
  file<Joint>(new Joint);
  file<Molecule>(new Molecule_impl);
  // The model clones the atom and bond prototypes filed above.
  file<Model>(new Model_impl(Model_kit::prototype));
}

}  // namespace QV
