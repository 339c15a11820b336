/*
 * Installs the program's model-interaction maker for each test and puts back the previous one
 * afterwards. Between the two, it builds AMBER94-typed models through the peptide fixture.
 */
#include "support/Typed_models.h"

#include "Energy/Model_interactions.h"
#include "Model/Model.h"

namespace km_test {

void Typed_models::SetUp() {
  Peptide_fixture::SetUp();
  // The returned maker is saved so TearDown can restore it. TearDown undoes the steps in the
  // reverse order of SetUp.
  previous_maker_ = QV::Model_interaction_factory::set_maker(&QV::make_model_interactions);
}

void Typed_models::TearDown() {
  QV::Model_interaction_factory::set_maker(previous_maker_);
  Peptide_fixture::TearDown();
}

std::unique_ptr<QV::Model> Typed_models::water() {
  Gromacs_peptide w;
  w.atoms = {{"OW", "HOH", "OW", -0.834, 16.0, 0.0, 0.0, 0.0},
             {"HW", "HOH", "HW1", 0.417, 1.008, 1.05, 0.1, 0.0},
             {"HW", "HOH", "HW2", 0.417, 1.008, -0.2, 0.95, 0.1}};
  w.bonds = {{0, 1}, {0, 2}};
  return typed_model(w, "AMBER94");
}

std::unique_ptr<QV::Model> Typed_models::dipeptide() {
  return typed_model(read_gromacs_peptide("ace_ala_nme", "amber94"), "AMBER94");
}

}  // namespace km_test
