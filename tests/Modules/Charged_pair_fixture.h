#ifndef KM_TESTS_MODULES_CHARGED_PAIR_FIXTURE_H
#define KM_TESTS_MODULES_CHARGED_PAIR_FIXTURE_H

#include "ChemTools/Chemistry_link_impl.h"
#include "Energy/List_interactions.h"
#include "Interaction/Composite_interaction.h"
#include "core/Energy/Interaction_fixture.h"

#include <memory>

namespace km_test {

// Two opposite unit charges r = 3 A apart along x, in a force field of charges alone (no Van
// der Waals table) whose cut-off is R = 6 A, held by the pair-list term the program's models
// hold. Its Coulomb energy k q1 q2 (1/r - 3/(2R) + r^2/(2R^3)) pulls each atom toward the other
// with k (1/r^2 - r/R^3), k = 332.0636 kcal A/(mol e^2): the forces are known by hand.
class Charged_pair : public Interaction_fixture {
 protected:
  static constexpr double r = 3, R = 6, k = 332.0636;

  void SetUp() override {
    Interaction_fixture::SetUp();
    definition("Q", "bond_stretching\tb.xls\nangle_bending\ta.xls\ntorsional\tt.xls\nimproper_torsional\ti.xls\n"
                    "dielectric\t1\n14_electrostatic\t1\n14_Van_der_Waals\t1\nRough_hydrophobic\t6\t0\t0\t0\n");
    model = new_model("Q");
    build(*model, {{"O", OW, 1, 5, 5, 5}, {"O", OW, -1, 5 + r, 5, 5}}, {});
    model->detect_molecules();
    model->kit().interactions().set_member(new QV::List_interactions(*model));
    // The reports name the atoms' types through the chemistry, as the program does.
    QV::Chemistry_link::install(&chemistry_);
  }
  void TearDown() override {
    QV::Chemistry_link::install(nullptr);
    Interaction_fixture::TearDown();
  }

  // The size of the pull on each atom (kcal/(mol A)), worked out from the formula above.
  static double pull() { return k * (1 / (r * r) - r / (R * R * R)); }

 private:
  QV::Chemistry_link_impl chemistry_;
};

}  // namespace km_test

#endif
