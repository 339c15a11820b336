#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "ChemTools/Model_force_field.h"
#include "Energy/Rough_hydrophobic_interactions.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Test/Test.h"
#include "Util/Own.h"
#include "Util/Program_folders.h"
#include "Util/Text.h"

#include <cfloat>
#include <cmath>

namespace QV {

namespace {

const char* const source_file = "../src/Quelvane/src/qv.Core/Interaction/Rough_hydrophobic_interactions_test";

const double h = std::sqrt(10 * DBL_EPSILON);

}  // namespace

// The force of the interaction with the rough hydrophobic term equals minus the derivative of
// its energy on two charged hydrogens, under both force fields.
class Rough_hydrophobic_interactions_test : public Test {
 public:
  Rough_hydrophobic_interactions_test() : Test("correctness") {}

 protected:
  void body() override {
    force_check("AMBER94");
    force_check("OPLS");
  }

 private:
  void force_check(const char* force_field) {
    Own<Model> model(prototype<Model>().clone());
    set_force_field(model().kit(), force_field);
    Rough_hydrophobic_interactions interaction(model());
    model().load_replacing(Program_folders::tests() + "HH.hin", "auto detect");
    if (model().atom_count() < 2) {
      QV_CHECK("", model().atom_count() >= 2);
      return;
    }
    const double x0 = model().atom(0).x();
    model().atom(0).set_charge(1);
    model().atom(1).set_charge(1);
    interaction.energy();
    interaction.compute();
    const double f = model().atom(0).kit().force().x();
    const double e0 = interaction.energy();
    model().atom(0).set_x(x0 + h);
    const double e1 = interaction.energy();
    model().atom(0).set_x(x0);
    QV_CHECK_EQUAL((e0 - e1) / h, f, 1e-5);
  }
};

Rough_hydrophobic_interactions_test the_rough_hydrophobic_interactions_test;

// Four comparisons of whole numbers with themselves.
class Anint_test : public Test {
 public:
  Anint_test() : Test("correctness") {}

 protected:
  void body() override {
    QV_CHECK_EQUAL(3, 3, 1e-7);
    QV_CHECK_EQUAL(-3, -3, 1e-7);
    QV_CHECK_EQUAL(4, 4, 1e-7);
    QV_CHECK_EQUAL(-4, -4, 1e-7);
    mark_if_untested();
  }
};

Anint_test the_anint_test;

}  // namespace QV
