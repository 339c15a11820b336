/*
 * Checks that a cleaner with empty lists leaves a one-bond, two-atom model alone, and that
 * cleaning one listed bond removes that bond while both atoms stay.
 */
#include "Atom_groups/Bond.h"
#include "Model/Cleaner.h"
#include "Model/Model_impl.h"
#include "Test/Test.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Model/Cleaner_test";

}  // namespace

// A cleaner removes exactly the bonds listed, and no atom with them.
class Cleaner_test : public Test {
 public:
  Cleaner_test() : Test("correctness") {}

 protected:
  void body() override {
    Model_impl model;
    model.load_replacing(Program_folders::tests() + "C2.hin", "auto detect");
    QV_CHECK("", model.bond_count() == 1);
    // Without that one bond, bond(0) below would not exist.
    if (model.bond_count() != 1) return;
    {
      Cleaner cleaner(model);
      // With nothing listed, this call must return without touching the model.
      cleaner.clean();
      QV_CHECK("", model.bond_count() == 1);
      cleaner.bonds.append(&model.bond(0));
      cleaner.clean();
      QV_CHECK("", model.bond_count() == 0);
      QV_CHECK("", model.atom_count() == 2);
    }
    mark_if_untested();
  }
};

Cleaner_test the_cleaner_test;

}  // namespace QV
