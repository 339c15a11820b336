#include "ChemTools/Model_force_field.h"

#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "ChemTools/Fine_type.h"
#include "ChemTools/Force_field.h"
#include "ChemTools/Micro_object_type.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Model/Model_kit.h"
#include "Model/Replica.h"
#include "Util/Text.h"

#include <memory>

namespace QV {

namespace {

Force_field* make_default() { return new Force_field; }
void destroy(Force_field* force_field) { delete force_field; }

const Replica::Force_field_maker maker{make_default, destroy};

}  // namespace

void register_model_force_field() { Replica::set_maker(&maker); }

Force_field& force_field(Model_kit& kit) { return kit.replica().force_field(); }

void set_force_field(Model_kit& kit, const Text& name, Force_field_charges charges) {
  // A run evaluates with the force field it started with.
  kit.refuse_change_while_running("its force field");
  std::unique_ptr<Force_field> made(new Force_field(name));
  kit.replica().replace(made.get(), destroy);
  Force_field& field = *made.release();
  const Text scheme = field.name;
  Micro_object_type& types = Micro_object_type::instance();
  Model& model = kit.model();
  for (int i = 0, n = model.atom_count(); i < n; ++i) {
    Atom& atom = model.atom(i);
    Atom_kit& atom_kit = atom.kit();
    if (atom_kit.fine_type_id() == 0) {
      // A type given by name only (the type field of a HyperChem file) takes the list's index
      // of that name, so its parameters apply; without it the atom would count as untyped.
      if (atom_kit.mot_type_index() == 0 && !atom_kit.mot_type_name().is_blank())
        atom_kit.set_mot_type_index(types.index_of(atom_kit.mot_type_name()));
      continue;
    }
    double charge = Force_field::no_charge;
    const char* type = Fine_type::attribute(Fine_type::name(atom_kit.fine_type_id()), scheme, &charge);
    if (type == nullptr) continue;
    const int index = types.index_of(type);
    atom_kit.set_mot_type_name(type);
    atom_kit.set_mot_type_index(index);
    atom_kit.set_mass_override(types.mass(index));
    if (charge != Force_field::no_charge && charges == Force_field_charges::assigned) atom.set_charge(charge);
    // The table gains a marker entry for every type met that it lacks.
    const double type_charge = field.type_charges.emplace(index, Force_field::no_charge).first->second;
    atom_kit.set_induction_quantity(type_charge == Force_field::no_charge ? atom.charge() : type_charge);
  }
  kit.notify(Model_event::force_field);
}

}  // namespace QV
