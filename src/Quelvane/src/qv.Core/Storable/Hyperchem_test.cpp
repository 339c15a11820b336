#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Order.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Test/Test.h"
#include "Util/Own.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Storable/Hyperchem_test";

}  // namespace

// A HyperChem file written by the program reads back with the same atoms and bonds; the first
// atom of n-eicosane holds its neighbours carbon first, by a single bond.
class Hyperchem_test : public Test {
 public:
  Hyperchem_test() : Test("correctness") {}

 protected:
  void body() override {
    Own<Model> model(prototype<Model>().clone());
    Own<Model> model_2(prototype<Model>().clone());
    model().load_replacing(Program_folders::tests() + "C20.hin", "auto detect");
    model().save(Program_folders::tests_rubbish() + "C20.hin", "auto detect");
    model_2().load_replacing(Program_folders::tests_rubbish() + "C20.hin", "auto detect");
    QV_CHECK("", model().atom_count () == (20 + 40 + 2));
    QV_CHECK("", model().atom_count () == model_2().atom_count ());
    QV_CHECK("", model().bond_count () == (40 + 20 + 1));
    QV_CHECK("", model().bond_count () == model_2().bond_count ());
    // The neighbour checks read atom 0's first four neighbours; without them they fail instead.
    if (model().atom_count() == 0 || model().atom(0).bound_count() < 4) {
      QV_CHECK("", model().atom_count() > 0 && model().atom (0).bound_count() == 4);
      return;
    }
    QV_CHECK("", model().atom (0).bound_count() == 4);
    QV_CHECK("", model().atom (0).bound(0).element() == Element("C"));
    Order order;
    check("", model().atom(0).bond(0).order(order) == Order('s'), "model().atom (0).bond (0).order () == Order ('s')",
          source_file, __LINE__);
    QV_CHECK("", model().atom (0).bound(1).element() == Element("H"));
    QV_CHECK("", model().atom (0).bound(2).element() == Element("H"));
    QV_CHECK("", model().atom (0).bound(3).element() == Element("H"));
    mark_if_untested();
  }
};

Hyperchem_test the_hyperchem_test;

// A protein PDB file read and written as XYZ and as PDB again; the reading and writing report
// their own failures, the test itself checks nothing.
class Pdb_test : public Test {
 public:
  Pdb_test() : Test("correctness") {}

 protected:
  void body() override {
    Own<Model> model(prototype<Model>().clone());
    model().load_replacing(Program_folders::tests() + "1crn.pdb", "auto detect");
    model().save(Program_folders::tests_rubbish() + "1crn.xyz", "auto detect");
    model().save(Program_folders::tests_rubbish() + "1crn.ent", "auto detect");
    mark_if_untested();
  }
};

Pdb_test the_pdb_test;

}  // namespace QV
