#include "ChemTools/Chemistry_start.h"

#include "Atom/Atom_impl.h"
#include "ChemTools/Chemistry_link_impl.h"
#include "ChemTools/Dynamics_link_impl.h"
#include "ChemTools/Fine_type.h"
#include "ChemTools/Model_force_field.h"
#include "Energy/Model_interactions.h"
#include "Util/Flaw.h"

namespace QV {

const char* fine_type_descriptive_name(int fine_type_id) {
  try {
    return Fine_type::attribute(Fine_type::name(fine_type_id), "Name");
  } catch (const Flaw&) {
    // An atom whose type the registry does not know is no backbone atom; the flaw is on record.
    return nullptr;
  }
}

void start_chemistry() {
  Chemistry_link_impl::install();
  register_model_force_field();
  register_model_interactions();
  register_dynamics_link();
  Atom_impl::set_fine_type_name_lookup(&fine_type_descriptive_name);
}

}  // namespace QV
