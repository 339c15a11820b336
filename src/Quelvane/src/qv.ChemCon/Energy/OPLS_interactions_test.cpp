#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "ChemTools/Model_force_field.h"
#include "Energy/Conventional_interactions.h"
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

const char* const source_file = "../src/Quelvane/src/qv.Core/Interaction/OPLS_interactions_test";

// The numeric step: the square root of ten machine epsilons, in angstrom.
const double h = std::sqrt(10 * DBL_EPSILON);

}  // namespace

// The analytic force on an atom of a small molecule under OPLS equals minus the derivative of
// the energy, taken by a finite difference.
class OPLS_interactions_test : public Test {
 public:
  OPLS_interactions_test() : Test("correctness") {}

 protected:
  void body() override {
    Own<Model> model(prototype<Model>().clone());
    Conventional_interactions interaction(model());
    model().load_replacing(Program_folders::tests() + "HNCCO.hin", "auto detect");
    set_force_field(model().kit(), "OPLS");
    interaction.energy();
    interaction.compute();
    const double fx = model().atom(0).kit().force().x();
    const double e0 = interaction.energy();
    const double x0 = model().atom(0).x();
    model().atom(0).set_x(x0 + h);
    interaction.rebuild();
    const double e1 = interaction.energy();
    model().atom(0).set_x(x0);
    QV_CHECK_EQUAL(fx, (e0 - e1) / h, 1e-4);
    // A force of zero would pass the comparison without testing anything.
    QV_CHECK("", std::fabs(fx) > 1e-3);
    mark_if_untested();
  }
};

OPLS_interactions_test the_opls_interactions_test;

}  // namespace QV
