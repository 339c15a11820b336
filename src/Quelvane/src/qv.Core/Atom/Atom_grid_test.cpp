#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Atom_grid.h"
#include "Factory/Prototype_repository.h"
#include "Measures/Length.h"
#include "Model/Model.h"
#include "Test/Test.h"
#include "Util/Own.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Atom/Atom_grid_test";

}  // namespace

// The grid's near search misses no atom within 2.5 A of an atom of a chain molecule.
class Atom_grid_test : public Test {
 public:
  Atom_grid_test() : Test("correctness") {}

 protected:
  void body() override {
    Own<Model> model(prototype<Model>().clone());
    model().load_replacing(Program_folders::tests() + "C20.hin", "auto detect");
    const int centre_index = 9;
    // A file of fewer atoms has no centre: a failed check, not a read past the list.
    if (model().atom_count() <= centre_index) {
      QV_CHECK("", model().atom_count() > centre_index);
      return;
    }
    const double reach = 2.5;
    Atom& centre = model().atom(centre_index);
    {
      Atom_grid grid(model(), reach);
      Atom_grid::Near near(grid, centre.position(), reach);
      for (int i = 0; i < near.atom_count(); ++i) near.atom(i).kit().set_flags(1);
    }
    for (int i = 0; i < model().atom_count(); ++i) {
      Atom& atom = model().atom(i);
      const double value = Length(atom.position(), centre.position()).value();
      if (!atom.kit().test_flags(1)) QV_CHECK("", value > 2.5);
    }
    mark_if_untested();
  }
};

Atom_grid_test the_atom_grid_test;

}  // namespace QV
