#ifndef KM_TESTS_TYPED_MODELS_H
#define KM_TESTS_TYPED_MODELS_H

#include "Model/Model_interaction_factory.h"
#include "support/Gromacs_peptide.h"

#include <memory>

namespace km_test {

// Models typed under the shipped AMBER94 whose kits hold the program's force-field term, as
// the program's start-up arranges it.
class Typed_models : public Peptide_fixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One water molecule, pulled out of shape.
  std::unique_ptr<QV::Model> water();
  // ACE-ALA-NME as GROMACS pdb2gmx placed and typed it.
  std::unique_ptr<QV::Model> dipeptide();

 private:
  QV::Model_interaction_factory::Maker previous_maker_ = nullptr;
};

}  // namespace km_test

#endif
