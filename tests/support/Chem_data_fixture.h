#ifndef KM_TESTS_CHEM_DATA_FIXTURE_H
#define KM_TESTS_CHEM_DATA_FIXTURE_H

#include "ChemTools/Micro_object_type.h"
#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "support/Log_capture.h"
#include "support/Shipped_data.h"
#include "support/User_tree.h"

namespace km_test {

// A temporary program tree holding a copy of the shipped ForceField folder (loading a force
// field writes "last" back into it, so the source tree is never used directly), a recording
// user in the repository and the shipped type list read.
class Chem_data_fixture : public User_tree {
 protected:
  void SetUp() override {
    User_tree::SetUp();
    copy_shipped_data("ForceField", root() + "data/ForceField");
    Micro_object_type::restart();
    try {
      Micro_object_type::instance();
    } catch (const QV::Flaw& f) {
      FAIL() << f.message().c_str();
    }
  }
  void TearDown() override {
    Micro_object_type::restart();
    User_tree::TearDown();
  }

  Log_capture log;
};

}  // namespace km_test

#endif
