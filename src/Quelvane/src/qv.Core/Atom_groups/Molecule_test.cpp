/*
 * Registers a correctness test that loads two test model files, runs molecule detection on each
 * and compares molecular formulas. It checks the single molecule of C20.hin and the first two
 * molecules of B_DNA_6.hin. When there are too few molecules to index, it records a failed count
 * check in place of the formula checks.
 */
#include "Atom_groups/Molecular_detector.h"
#include "Atom_groups/Molecule.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Test/Test.h"
#include "Util/Own.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

namespace QV {

namespace {

// Handed to each check together with __LINE__.
const char* const source_file = "../src/Quelvane/src/qv.Core/Atom_groups/Molecule_test";

// Builds the formula into a fresh Text and returns the result of molecular_formula.
Text formula(const Molecule& molecule) {
  Text out;
  return molecule.molecular_formula(out, false);
}

}  // namespace

// Molecular formulas of a saturated alkane and of both strands of a DNA double helix.
class Molecule_test : public Test {
 public:
  Molecule_test() : Test("correctness") {}

 protected:
  void body() override {
    Own<Model> model(prototype<Model>().clone());
    model().load_replacing(Program_folders::tests() + "C20.hin", "auto detect");
    Molecular_detector::detect(model());
    // Guards the index: molecule(0) is read only when at least one molecule exists.
    if (model().molecule_count() > 0)
      check("", formula(model().molecule(0)) == "C20H42", "model().molecule(0).molecular_formula() == \"C20H42\"",
            source_file, __LINE__);
    else
      QV_CHECK("", model().molecule_count() > 0);
    model().load_replacing(Program_folders::tests() + "B_DNA_6.hin", "auto detect");
    Molecular_detector::detect(model());
    // Both strands are indexed below, so two molecules must exist.
    if (model().molecule_count() > 1) {
      check("", formula(model().molecule(0)) == "C60H69N21O36P6",
            "model().molecule(0).molecular_formula() == \"C60H69N21O36P6\"", source_file, __LINE__);
      check("", formula(model().molecule(1)) == "C60H69N21O36P6",
            "model().molecule(1).molecular_formula() == \"C60H69N21O36P6\"", source_file, __LINE__);
    } else {
      QV_CHECK("", model().molecule_count() > 1);
    }
    mark_if_untested();
  }
};

// A static object, so the test is constructed before main runs.
Molecule_test the_molecule_test;

}  // namespace QV
