/*
 * Tests the rough hydrophobic interaction terms on small models built through the shared
 * interaction fixture. Each test builds atoms under a named force-field definition, wraps the
 * model in a Rough_hydrophobic_interactions object, and calls energy() or compute(). It then
 * compares component energies or per-atom kit forces with closed forms or numeric derivatives.
 * Definition "R" carries nonzero rough hydrophobic numbers, while "Z" zeroes them so that only Van
 * der Waals remains.
 */
#include "Energy/Rough_hydrophobic_interactions.h"
#include "Geometry/Vector_3D_impl.h"
#include "Util/Text.h"
#include "core/Energy/Interaction_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using km_test::Test_atom;

namespace {

// Every definition in this file appends its own Rough_hydrophobic line to these shared terms.
const char* const rough_terms =
    "bond_stretching\tb.xls\nangle_bending\ta.xls\ntorsional\tt.xls\nimproper_torsional\ti.xls\n"
    "sigma_rule\tarithmetical\nepsilon_rule\tgeometrical\nVan_der_Waals\tv.xls\ndielectric\t2\n"
    "14_electrostatic\t0.833333\n14_Van_der_Waals\t0.5\n";

class Rough_hydrophobic_terms : public km_test::Interaction_fixture {
 protected:
  void SetUp() override {
    Interaction_fixture::SetUp();
    // The pair-sum test reads the four numbers as the electrostatic cut-off 6, the offset h0 =
    // 0.3, the hydrophobic cut-off 5 and the scale t = 2.
    definition("R", std::string(rough_terms) + "Rough_hydrophobic\t6\t0.3\t5\t2\n");
    definition("Z", std::string(rough_terms) + "Rough_hydrophobic\t0\t0\t0\t0\n");
  }
  static QV::Force_field& field_of(QV::Model& m) { return m.kit().replica().force_field(); }
  static double switched(double r, double cut_off) {
    // The switch is 1 at r = 0 and falls to 0 with zero slope at the cut-off; for example r = 3
    // with cut-off 6 gives x = 0.5 and 1 - 0.75 + 0.0625 = 0.3125.
    return r < cut_off ? 1 - 1.5 * r / cut_off + 0.5 * std::pow(r / cut_off, 3) : 0;
  }
};

// Methylacetamide and a water four to eight angstroms away: pairs inside and outside each cut-off.
TEST_F(Rough_hydrophobic_terms, the_force_is_the_negative_gradient_of_the_energy) {
  std::unique_ptr<QV::Model> m = new_model("R");
  build(*m, methylacetamide(3), methylacetamide_bonds());
  build(*m, stretched_water(), {{0, 1}, {0, 2}});
  QV::Rough_hydrophobic_interactions rough(*m);
  // The expected forces come from differencing energy(), and compute() must reproduce them in each
  // atom's kit force.
  const std::vector<double> expected = numeric_forces(*m, [&] { return rough.energy(); });
  rough.compute();
  EXPECT_LT(relative_error(kit_forces(*m, [](QV::Atom_kit& k) -> const QV::Vector_3D_impl& { return k.force(); }),
                           expected),
            1e-6);
  rough.energy();
  EXPECT_NE(rough.hydrophobic_energy(), 0.0);
  // The total must equal the sum of all eight component energies.
  EXPECT_NEAR(rough.energy(), rough.van_der_Waals_energy() + rough.electrostatic_energy() +
                                   rough.hydrophobic_energy() + rough.bond_energy() + rough.angle_energy() +
                                   rough.torsion_energy() + rough.improper_energy() + rough.water_energy(),
              1e-9);
}

// Two unbonded atoms at a table of distances: the three pair sums against their formulas.
TEST_F(Rough_hydrophobic_terms, pair_terms_are_switched_off_at_their_cut_offs) {
  const double t = 2, h0 = 0.3, q1 = 0.6, q2 = -0.2;
  // This is the per-atom hydrophobic number: q1 = 0.6 gives q^4 = 0.1296, ratio ≈ 0.2058, and 2 ×
  // (0.2058 - 0.3) ≈ -0.188.
  const double h1 = t * (std::pow(q1, 4) / (std::pow(q1, 4) + 0.5) - h0);
  const double h2 = t * (std::pow(q2, 4) / (std::pow(q2, 4) + 0.5) - h0);
  // The distances straddle both cut-offs, with 4.999 and 5.999 just inside them and 5.0 and 6.0
  // exactly on them.
  for (const double r : {1.5, 4.0, 4.999, 5.0, 5.5, 5.999, 6.0, 9.0}) {
    std::unique_ptr<QV::Model> m = new_model("R");
    build(*m, {{"C", CT, q1, 0, 0, 0}, {"O", O, q2, r, 0, 0}}, {});
    QV::Rough_hydrophobic_interactions rough(*m);
    rough.energy();
    const QV::Van_der_Waals_pair& c = field_of(*m).pair_table[CT][O];
    // Van der Waals has no cut-off here, so the plain 12-6 form holds even at r = 9.
    EXPECT_NEAR(rough.van_der_Waals_energy(), c.a / std::pow(r, 12) - c.b / std::pow(r, 6), 1e-12) << r;
    // The 2 in the denominator is the dielectric from the shared terms.
    EXPECT_NEAR(rough.electrostatic_energy(), 332.0636 * q1 * q2 / (2 * r) * switched(r, 6), 1e-12) << r;
    EXPECT_NEAR(rough.hydrophobic_energy(), (h1 + h2) * switched(r, 5) / r, 1e-12) << r;
  }
}

TEST_F(Rough_hydrophobic_terms, neutral_atoms_attract_and_zero_numbers_add_nothing) {
  const double r = 3.0;
  std::unique_ptr<QV::Model> m = new_model("R");
  build(*m, {{"C", CT, 0, 0, 0, 0}, {"C", CT, 0, 0, r, 0}}, {});
  QV::Rough_hydrophobic_interactions rough(*m);
  rough.energy();
  // With q = 0, each atom's number is 2 × (0 - 0.3) = -0.6, so the pair gives -1.2 × switch / r, a
  // negative energy.
  EXPECT_NEAR(rough.hydrophobic_energy(), -2 * 2 * 0.3 * switched(r, 5) / r, 1e-12);

  std::unique_ptr<QV::Model> z = new_model("Z");
  build(*z, {{"C", CT, 0.5, 0, 0, 0}, {"O", O, -0.5, 0, 2.0, 0}}, {});
  QV::Rough_hydrophobic_interactions zero(*z);
  zero.energy();
  EXPECT_EQ(zero.electrostatic_energy(), 0.0);
  EXPECT_EQ(zero.hydrophobic_energy(), 0.0);
  zero.compute();
  const QV::Van_der_Waals_pair& c = field_of(*z).pair_table[CT][O];
  // Dividing by 4 = r² turns the 12-6 derivative into the scalar lj, so atom 0's force along y is
  // -lj × r.
  const double lj = 6 * (2 * c.a / std::pow(2.0, 12) - c.b / std::pow(2.0, 6)) / 4;  // Van der Waals alone
  EXPECT_NEAR(z->atom(0).kit().force().y(), -lj * 2.0, 1e-9);

  // The clone is expected to be named "Conventional" and not to be a
  // Rough_hydrophobic_interactions.
  std::unique_ptr<QV::Interaction> copy(rough.clone());
  EXPECT_STREQ(copy->name().c_str(), "Conventional");
  EXPECT_EQ(dynamic_cast<QV::Rough_hydrophobic_interactions*>(copy.get()), nullptr);
}

}  // namespace
