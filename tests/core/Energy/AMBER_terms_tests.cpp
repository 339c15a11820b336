/*
 * Checks the AMBER bond, angle, torsion and Van der Waals terms of a few atoms against hand-worked
 * numbers. It also checks the generic terms, built from explicit constants, against the fixed-type
 * reference terms. Each test builds its atoms in a fresh Built_molecule through the carbon and
 * hydrogen helpers, then moves them with set_position. The terms are read again after each move,
 * so they follow their atoms instead of keeping one geometry.
 */
#include "Atom/Atom.h"
#include "Atom/Point_3D.h"
#include "ChemTools/Force_field_records.h"
#include "Energy/AMBER_Van_der_Waals_energy.h"
#include "Energy/AMBER_angle_energy.h"
#include "Energy/AMBER_bond_energy.h"
#include "Energy/AMBER_reference_terms.h"
#include "Energy/AMBER_torsion_energy.h"
#include "Factory/Default_prototypes.h"
#include "Measures/Angle.h"
#include "Measures/Bond_length.h"
#include "Measures/Dihedral_angle.h"
#include "core/ChemTools/Chem_fixture.h"
#include "support/Built_molecule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using QV::Atom;

namespace {

const double pi = std::acos(-1.0);
const double degree = pi / 180;

}  // namespace

// Atoms made in code with the small type list of the chemistry fixture.
class AMBER_terms : public km_test::Chem_fixture {
 protected:
  // The prototypes are registered after the base set-up and before the molecule exists, so every
  // atom is built with them in place.
  void SetUp() override {
    Chem_fixture::SetUp();
    QV::register_default_prototypes();
    atoms = std::make_unique<km_test::Built_molecule>();
  }
  // The molecule is released before the base tear-down, so it never outlives the fixture state it
  // was built in.
  void TearDown() override {
    atoms.reset();
    Chem_fixture::TearDown();
  }
  Atom& carbon(double x, double y, double z) { return atoms->add_atom("C", "CT", x, y, z); }
  Atom& hydrogen(double x, double y, double z) { return atoms->add_atom("H", "HC", x, y, z); }

  std::unique_ptr<km_test::Built_molecule> atoms;
};

TEST_F(AMBER_terms, bond_of_two_carbons_one_angstrom_apart) {
  Atom& c1 = carbon(0, 0, 0);
  Atom& c2 = carbon(1, 0, 0);
  // 310 (1 − 1.526)² = 310 · 0.276676 = 85.76956, so the reference term at r = 1 equals the
  // generic one with k = 310 and r0 = 1.526.
  EXPECT_NEAR(QV::Bond_energy_CT_CT_amber(c1, c2).energy(), 85.76956, 1e-6);
  EXPECT_NEAR(c1.position().distance(c2.position()), 1, 1e-6);
  EXPECT_NEAR(QV::Bond_length(c1, c2).value(), 1, 1e-6);
  EXPECT_NEAR(QV::AMBER_bond_energy(c1, c2, 310.0, 1.526).energy(), 85.76956, 1e-6);
}

TEST_F(AMBER_terms, right_angle_at_a_carbon) {
  Atom& c1 = carbon(0, 0, 0);
  Atom& c2 = carbon(1, 0, 0);
  Atom& h3 = hydrogen(1, 1, 0);
  // The arms from c2 run along −x and +y, so the angle is π/2, and 50 (1.5708 − 1.9111)² ≈ 50 ·
  // 0.11583 = 5.7915.
  EXPECT_NEAR(QV::Angle_energy_CT_CT_HC_amber(c1, c2, h3).energy(), 5.79153869369479, 1e-6);
  EXPECT_NEAR(QV::Angle(c1.position(), c2.position(), h3.position()).value(), 1.57079632679489, 1e-6);
  EXPECT_NEAR(QV::AMBER_angle_energy(c1, c2, h3, 50.0, 1.9111355309278335).energy(), 5.79153869369479, 1e-6);
}

TEST_F(AMBER_terms, torsion_of_45_degrees) {
  Atom& h1 = hydrogen(0, 1, 0);
  Atom& c2 = carbon(0, 0, 0);
  Atom& c3 = carbon(1, 0, 0);
  Atom& h4 = hydrogen(1, 1, 1);
  // h1 projects onto +y and h4 onto (1, 1) in the y-z plane, so the dihedral about x is 45°. With
  // the row used later (divider 9, n 3, V 1.4, phase 0), 1.4/9 (1 + cos 135°) ≈ 0.04556.
  EXPECT_NEAR(QV::Torsion_energy_HC_CT_CT_HC_amber(h1, c2, c3, h4).energy(), 0.0455611665950794, 1e-6);
  EXPECT_NEAR(QV::Dihedral_angle(h1.position(), c2.position(), c3.position(), h4.position()).value(),
              0.785398163395, 1e-6);
}

TEST_F(AMBER_terms, van_der_Waals_pair_deep_in_the_wall) {
  Atom& c1 = carbon(0, 0, 0);
  Atom& c2 = carbon(1, 0, 0);
  // Absolute tolerance on a value near 1e6.
  EXPECT_NEAR(QV::Van_der_Waals_energy_CT_CT_amber(c1, c2).energy(), 1042404.618455812, 1e-6);
  // A − B at r = 1 gives 1043080.2307 − 675.6122 = 1042404.6185, the reference pair's value.
  EXPECT_NEAR(QV::AMBER_Van_der_Waals_energy(c1, c2, 1043080.2307033, 675.61224748799).energy(),
              1042404.618455812, 1e-6);
}

TEST_F(AMBER_terms, generic_terms_with_the_reference_constants_agree_with_the_references) {
  Atom& a = hydrogen(0, 1.09, 0);
  Atom& b = carbon(0, 0, 0);
  Atom& c = carbon(1.5, 0, 0);
  Atom& d = hydrogen(1.5, 1.09, 0);
  const QV::Torsion_terms x_ct_ct_x{{9, 3, 1.4, 0}};
  const QV::AMBER_bond_energy bond(b, c, 310, 1.526);
  const QV::Bond_energy_CT_CT_amber bond_reference(b, c);
  const QV::AMBER_angle_energy angle(b, c, d, 50, 109.5 * degree);
  const QV::Angle_energy_CT_CT_HC_amber angle_reference(b, c, d);
  const QV::AMBER_torsion_energy torsion(a, b, c, d, &x_ct_ct_x);
  const QV::Torsion_energy_HC_CT_CT_HC_amber torsion_reference(a, b, c, d);
  // A = 0.1094 · 3.816¹² and B = 2 · 0.1094 · 3.816⁶ put the minimum of A/r¹² − B/r⁶ at r = 3.816
  // with value −0.1094, which is checked at the end.
  const QV::AMBER_Van_der_Waals_energy pair(b, c, 0.1094 * std::pow(3.816, 12), 0.2188 * std::pow(3.816, 6));
  const QV::Van_der_Waals_energy_CT_CT_amber pair_reference(b, c);

  // The terms follow their atoms: sweep the C-C distance, the H-C-C angle and the torsion.
  for (double r : {1.2, 1.526, 1.9, 2.7, 3.816, 4.5}) {
    for (double theta : {60.0, 95.0, 109.5, 140.0, 179.0}) {
      for (double phi : {-170.0, -60.0, 0.0, 35.0, 120.0, 180.0}) {
        // c moves only along x, so b stays at the origin and a stays on +y; d is placed after c
        // because its coordinates are measured from c.
        c.set_position(r, 0, 0);
        const double t = theta * degree, p = phi * degree;
        // d at 1.09 from c, angle theta at c, dihedral phi about b -> c from a (which lies along +y).
        d.set_position(r - 1.09 * std::cos(t), 1.09 * std::sin(t) * std::cos(p), 1.09 * std::sin(t) * std::sin(p));
        SCOPED_TRACE(testing::Message() << "r " << r << " theta " << theta << " phi " << phi);
        EXPECT_NEAR(bond.value(), bond_reference.value(), 1e-9);
        EXPECT_NEAR(angle.value(), angle_reference.value(), 1e-9);
        EXPECT_NEAR(torsion.value(), torsion_reference.value(), 1e-12);
        // The pair energy spans many orders of magnitude between r = 1.2 and 4.5, so it is
        // compared as a ratio.
        EXPECT_NEAR(pair.value() / pair_reference.value(), 1, 1e-12);
      }
    }
  }
  // The loop leaves c at its last r of 4.5, so this checks the reference formula 310 (r − 1.526)²
  // directly.
  EXPECT_NEAR(bond_reference.value(), 310 * (4.5 - 1.526) * (4.5 - 1.526), 1e-9);
  // The position of the minimum of each term.
  c.set_position(1.526, 0, 0);
  EXPECT_NEAR(bond.value(), 0, 1e-24);
  EXPECT_NEAR(bond_reference.value(), 0, 1e-24);
  c.set_position(3.816, 0, 0);
  EXPECT_NEAR(pair.value(), -0.1094, 1e-12);
}

TEST_F(AMBER_terms, a_torsion_sums_its_fourier_terms) {
  Atom& a = hydrogen(1, 0, 0);
  Atom& b = carbon(0, 0, 0);
  Atom& c = carbon(0, 0, 1.5);
  Atom& d = hydrogen(1, 0, 1.5);
  // Two terms, one with a phase of 90 degrees and a divider: (1 + cos(2 phi - pi/2)) 0.8 / 2
  // + (1 + cos 3 phi) 0.25.
  const QV::Torsion_terms terms{{2, 2, 0.8, pi / 2}, {1, 3, 0.25, 0}};
  const QV::Torsion_terms none;
  const QV::AMBER_torsion_energy two(a, b, c, d, &terms);
  const QV::AMBER_torsion_energy empty(a, b, c, d, &none);
  // An empty list and a null list both give zero energy at every angle.
  const QV::AMBER_torsion_energy missing(a, b, c, d, nullptr);
  struct Case {
    double phi, expected;
  };
  // At 0°, cos(−90°) = 0 gives 0.4 and cos 0 = 1 gives 0.5. At −60°, cos(−210°) = −√0.75, and
  // cos(−180°) = −1 gives 0.
  const std::vector<Case> cases = {
      {0, 0.4 + 0.5},
      {90, 0.4 + 0.25},
      {180, 0.4 + 0},
      {-60, 0.4 * (1 - std::sqrt(0.75)) + 0},
      {45, 0.8 + 0.25 * (1 - std::sqrt(0.5))},
  };
  for (const Case& k : cases) {
    // a lies on +x and the axis is z, so d at angle phi in the x-y plane makes the dihedral phi.
    d.set_position(std::cos(k.phi * degree), std::sin(k.phi * degree), 1.5);
    EXPECT_NEAR(two.value(), k.expected, 1e-12) << "phi " << k.phi;
    EXPECT_EQ(empty.value(), 0);
    EXPECT_EQ(missing.value(), 0);
  }
  // The term keeps the address of the list it was given, not a copy.
  EXPECT_EQ(two.terms(), &terms);
  EXPECT_EQ(missing.terms(), nullptr);
}

TEST_F(AMBER_terms, a_scaled_pair_is_the_plain_pair_times_the_scale) {
  Atom& a = carbon(0, 0, 0);
  Atom& b = hydrogen(0, 2.5, 1);
  const QV::AMBER_Van_der_Waals_energy plain(a, b, 7.5e5, 600);
  const QV::AMBER_Van_der_Waals_scaled_energy half(a, b, 7.5e5, 600, 0.5);
  // The distance is √(2.5² + 1²) = √7.25 ≈ 2.69.
  const double r = std::sqrt(2.5 * 2.5 + 1);
  EXPECT_NEAR(plain.value(), 7.5e5 / std::pow(r, 12) - 600 / std::pow(r, 6), 1e-12);
  EXPECT_DOUBLE_EQ(half.value(), 0.5 * plain.value());
  EXPECT_EQ(half.a(), 7.5e5);
  EXPECT_EQ(half.b(), 600);
  EXPECT_EQ(half.scale(), 0.5);
}

TEST_F(AMBER_terms, a_term_switched_off_is_worth_nothing_until_switched_on) {
  Atom& c1 = carbon(0, 0, 0);
  Atom& c2 = carbon(1, 0, 0);
  QV::AMBER_bond_energy bond(c1, c2, 310, 1.526);
  QV::Bond_energy_CT_CT_amber reference(c1, c2);
  for (QV::Energy* term : std::vector<QV::Energy*>{&bond, &reference}) {
    EXPECT_TRUE(term->enabled());
    term->set_enabled(false);
    EXPECT_FALSE(term->enabled());
    // A switched-off term reports zero from value() while energy() still evaluates the formula.
    EXPECT_EQ(term->value(), 0);
    EXPECT_NEAR(term->energy(), 85.76956, 1e-6);  // the formula is still there
    term->set_enabled(true);
    EXPECT_NEAR(term->value(), 85.76956, 1e-6);
  }
}

TEST_F(AMBER_terms, the_reference_angle_stays_a_number_on_degenerate_arms) {
  Atom& a = carbon(0, 0, 0);
  Atom& b = carbon(0, 0, 0);
  Atom& c = hydrogen(1, 0, 0);
  // a and b coincide, so one arm has no length, and the expected value is 50 · 1.9111², the energy
  // of an angle of zero.
  const QV::Angle_energy_CT_CT_HC_amber on_vertex(a, b, c);
  EXPECT_NEAR(on_vertex.value(), 50 * 1.9111355309337907 * 1.9111355309337907, 1e-9);
  // A straight angle, whose cosine rounding can carry past -1.
  Atom& p = carbon(0.1 + 2 * 0.1, 0.1 + 2 * 0.1, 0.1 + 2 * 0.3);
  Atom& v = carbon(0.1, 0.1, 0.1);
  Atom& q = hydrogen(0.1 - 0.1, 0.1 - 0.1, 0.1 - 0.3);
  const double straight = QV::Angle_energy_CT_CT_HC_amber(p, v, q).value();
  EXPECT_FALSE(std::isnan(straight));
  EXPECT_NEAR(straight, 50 * (pi - 1.9111355309337907) * (pi - 1.9111355309337907), 1e-6);
}
