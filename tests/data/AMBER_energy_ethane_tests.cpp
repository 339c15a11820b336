/*
 * Builds ethane and computes its AMBER94 energy with the shipped parameters, checking that no
 * parameter is missing and that term counts and energy sums match fixed values.
 */
#include "ChemTools/Force_field.h"
#include "Energy/AMBER_energy.h"
#include "Factory/Default_prototypes.h"
#include "support/Built_molecule.h"
#include "support/Chem_data_fixture.h"

#include <gtest/gtest.h>

#include <memory>

// Ethane under the shipped AMBER94, with the shipped type list.
class AMBER94_ethane : public km_test::Chem_data_fixture {
 protected:
  void SetUp() override {
    Chem_data_fixture::SetUp();
    QV::register_default_prototypes();
    ethane = std::make_unique<km_test::Built_molecule>();
    km_test::build_ethane(*ethane);
  }
  // Tear-down runs in reverse of set-up: the molecule goes before the base fixture.
  void TearDown() override {
    ethane.reset();
    Chem_data_fixture::TearDown();
  }

  std::unique_ptr<km_test::Built_molecule> ethane;
};

TEST_F(AMBER94_ethane, sums_and_total) {
  QV::Force_field ff{QV::Text("AMBER94")};
  ff.reset_errors(true);
  const QV::AMBER_energy energy(ethane->atoms(), ethane->bonds(), ff);
  // Zero means every bond, angle and torsion type found its parameters.
  EXPECT_EQ(ff.missing_count, 0);
  EXPECT_TRUE(user.reports.empty()) << user.reports.front();
  // Ethane has 8 atoms and 7 bonds. Each carbon has four neighbours, giving 6 angles apiece (12 in
  // all); there are 3 × 3 H-C-C-H torsions. Its 9 pairs three bonds apart are all scaled, and no
  // pairs lie further apart.
  EXPECT_EQ(energy.bond_terms().size(), 7);
  EXPECT_EQ(energy.angle_terms().size(), 12);
  EXPECT_EQ(energy.torsion_terms().size(), 9);
  EXPECT_EQ(energy.van_der_Waals_terms().size(), 0);
  EXPECT_EQ(energy.scaled_van_der_Waals_terms().size(), 9);

  EXPECT_NEAR(energy.bond_sum(), 0.06076, 1e-5);
  // Nearly eclipsed: the torsions hold almost all the energy, the angles almost none.
  EXPECT_NEAR(energy.angle_sum(), 0.000128842, 1e-7);
  EXPECT_NEAR(energy.torsion_sum(), 2.10002, 1e-5);
  EXPECT_NEAR(energy.pair_sum(), 0.266372, 1e-5);
  // The total is the sum of the parts: 0.06076 + 0.000129 + 2.10002 + 0.266372 ≈ 2.42728.
  EXPECT_NEAR(energy.energy(), 2.427278, 1e-5);
  EXPECT_NEAR(energy.value(), 2.427278, 1e-5);
}
