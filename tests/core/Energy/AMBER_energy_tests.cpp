/*
 * Tests AMBER_energy on small molecules built in code, under a force field that the fixture loads
 * from tab-separated tables: bond, angle, torsion and Van der Waals rows for carbons and
 * hydrogens, with a 1-4 factor of 0.5. The tests check which terms the bond graph yields, the
 * parameters each term takes, and that each sum equals the formula worked out here from the
 * geometry. They also check that terms follow moved atoms, that the enable switches of single
 * terms and of the whole work, and how missing parameters are counted and reported. The helper
 * functions measure distances, angles and dihedrals on their own, apart from the code under test.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D.h"
#include "Atom_groups/Bond.h"
#include "ChemTools/Force_field.h"
#include "Energy/AMBER_Van_der_Waals_energy.h"
#include "Energy/AMBER_angle_energy.h"
#include "Energy/AMBER_bond_energy.h"
#include "Energy/AMBER_energy.h"
#include "Energy/AMBER_torsion_energy.h"
#include "Factory/Default_prototypes.h"
#include "Util/Flaw.h"
#include "core/ChemTools/Force_field_fixture.h"
#include "support/Built_molecule.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using QV::AMBER_energy;
using QV::Atom;

namespace {

// Radians per degree, pi / 180, with pi taken as acos(-1).
const double degree = std::acos(-1.0) / 180;

double distance(const Atom& a, const Atom& b) { return a.position().distance(b.position()); }

// The angle at vertex c between a and b, in radians: the dot product of c->a and c->b over the
// product of their lengths, passed to acos.
double angle_at(const Atom& a, const Atom& c, const Atom& b) {
  const double ux = a.x() - c.x(), uy = a.y() - c.y(), uz = a.z() - c.z();
  const double wx = b.x() - c.x(), wy = b.y() - c.y(), wz = b.z() - c.z();
  return std::acos((ux * wx + uy * wy + uz * wz) / (distance(a, c) * distance(b, c)));
}

// The dihedral as the two-argument arctangent, a formula apart from the torsion measure's.
double dihedral(const Atom& p1, const Atom& p2, const Atom& p3, const Atom& p4) {
  // b1, b2 and b3 are the three bond vectors; n1 and n2 are the normals of the planes p1-p2-p3 and
  // p2-p3-p4, and atan2 of |b2| (b1 . n2) and (n1 . n2) gives the signed dihedral in (-pi, pi].
  const double b1[] = {p2.x() - p1.x(), p2.y() - p1.y(), p2.z() - p1.z()};
  const double b2[] = {p3.x() - p2.x(), p3.y() - p2.y(), p3.z() - p2.z()};
  const double b3[] = {p4.x() - p3.x(), p4.y() - p3.y(), p4.z() - p3.z()};
  auto cross = [](const double* u, const double* v, double* w) {
    w[0] = u[1] * v[2] - u[2] * v[1];
    w[1] = u[2] * v[0] - u[0] * v[2];
    w[2] = u[0] * v[1] - u[1] * v[0];
  };
  auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
  double n1[3], n2[3];
  cross(b1, b2, n1);
  cross(b2, b3, n2);
  return std::atan2(std::sqrt(dot(b2, b2)) * dot(b1, n2), dot(n1, n2));
}

}  // namespace

// A small force field of carbons and hydrogens, with a 1-4 factor of 0.5, and molecules made in
// code with the fixture's type list.
class AMBER_energies : public km_test::Force_field_fixture {
 protected:
  void SetUp() override {
    Force_field_fixture::SetUp();
    QV::register_default_prototypes();
    // Bond rows are two types, k and r0; angle rows are three types, k and theta0 in degrees.
    // Torsion rows, with ** as a wildcard, are used by the checks below as divisor, barrier, phase
    // in degrees and periodicity, so X-CT-CT-X gives 1.4 / 9 (1 + cos 3 phi). Van der Waals rows
    // are type, radius and epsilon.
    table("b.xls", "CT\tHC\t340\t1.09\nCT\tCT\t310\t1.526\n");
    table("a.xls", "HC\tCT\tHC\t35\t109.5\nCT\tCT\tHC\t50\t109.5\nCT\tCT\tCT\t40\t109.5\n");
    table("t.xls", "**\tCT\tCT\t**\t9\t1.4\t0\t3\nHC\tCT\tCT\tCT\t1\t0.2\t180\t1\nHC\tCT\tCT\tCT\t1\t0.1\t0\t2\n");
    table("v.xls", "CT\t1.908\t0.1094\nHC\t1.487\t0.0157\n");
    definition("F",
               "atom_type\tOPLS_and_AMBER94_atom_types.xls\n"
               "bond_stretching\tb.xls\nangle_bending\ta.xls\ntorsional\tt.xls\n"
               "sigma_rule\tarithmetical\nepsilon_rule\tgeometrical\nVan_der_Waals\tv.xls\n14_Van_der_Waals\t0.5\n");
    ff = load("F");
    ff->reset_errors(true);
    molecule = std::make_unique<km_test::Built_molecule>();
  }
  void TearDown() override {
    molecule.reset();
    Force_field_fixture::TearDown();
  }

  // Each call builds a new object from the molecule's atoms and bonds as they are at that moment,
  // with the fixture's force field.
  std::unique_ptr<AMBER_energy> energy() {
    return std::make_unique<AMBER_energy>(molecule->atoms(), molecule->bonds(), *ff);
  }

  std::unique_ptr<QV::Force_field> ff;
  std::unique_ptr<km_test::Built_molecule> molecule;
};

TEST_F(AMBER_energies, ethane_has_its_terms_with_the_force_field_parameters) {
  km_test::build_ethane(*molecule);
  const auto e = energy();
  EXPECT_EQ(&e->force_field(), ff.get());
  EXPECT_EQ(e->bond_terms().size(), 7);
  EXPECT_EQ(e->angle_terms().size(), 12);
  EXPECT_EQ(e->torsion_terms().size(), 9);
  EXPECT_EQ(e->van_der_Waals_terms().size(), 0);  // every pair of ethane is 1-2, 1-3 or 1-4
  EXPECT_EQ(e->scaled_van_der_Waals_terms().size(), 9);
  EXPECT_EQ(ff->missing_count, 0);
  EXPECT_TRUE(user.reports.empty());

  // Bonds in bond order, each with its pair of types' row.
  EXPECT_EQ(e->bond_terms().at(0).k(), 310);
  EXPECT_EQ(e->bond_terms().at(0).r0(), 1.526);
  for (int i = 1; i < 7; ++i) EXPECT_EQ(e->bond_terms().at(i).k(), 340) << i;
  // Angles atom by atom: the three CT-CT-HC and three HC-CT-HC of C1, then of C2; none at a hydrogen.
  const double k[] = {50, 50, 50, 35, 35, 35};
  for (int i = 0; i < 12; ++i) {
    // k[i % 6] repeats the per-carbon pattern: three CT-CT-HC angles with k 50, then three
    // HC-CT-HC angles with k 35.
    EXPECT_EQ(e->angle_terms().at(i).k(), k[i % 6]) << i;
    EXPECT_DOUBLE_EQ(e->angle_terms().at(i).theta0(), 109.5 * degree);
  }
  for (int i = 0; i < 9; ++i) EXPECT_EQ(e->torsion_terms().at(i).terms(), ff->torsion_terms(HC, CT, CT, HC));
  for (int i = 0; i < 9; ++i) {
    const auto& pair = e->scaled_van_der_Waals_terms().at(i);
    EXPECT_EQ(pair.a(), ff->pair_table[HC][HC].a);
    EXPECT_EQ(pair.b(), ff->pair_table[HC][HC].b);
    EXPECT_EQ(pair.scale(), 0.5);
  }
}

TEST_F(AMBER_energies, the_sums_are_the_formulas_over_the_geometry) {
  km_test::build_ethane(*molecule);
  const auto e = energy();
  const km_test::Built_molecule& m = *molecule;
  double bonds = 0;
  for (const auto& b : km_test::ethane_bonds) {
    const double r = distance(m.atom(b[0]), m.atom(b[1]));
    // Only bond 0-1 is C-C (k 310, r0 1.526); every other ethane bond is C-H (k 340, r0 1.09).
    bonds += (b[0] == 0 && b[1] == 1 ? 310 * (r - 1.526) * (r - 1.526) : 340 * (r - 1.09) * (r - 1.09));
  }
  double angles = 0;
  for (int c : {0, 1}) {
    // Atoms 0 and 1 are the carbons, with hydrogens 2-4 on C0 and 5-7 on C1. For each carbon this
    // adds its 3 CT-CT-HC angles and its 3 HC-CT-HC angles, 12 terms in all.
    const int other = 1 - c, first = c == 0 ? 2 : 5;
    for (int h = first; h < first + 3; ++h) {
      const double t = angle_at(m.atom(other), m.atom(c), m.atom(h)) - 109.5 * degree;
      angles += 50 * t * t;
      for (int g = h + 1; g < first + 3; ++g) {
        const double u = angle_at(m.atom(h), m.atom(c), m.atom(g)) - 109.5 * degree;
        angles += 35 * u * u;
      }
    }
  }
  double pairs = 0;
  const double r_star = 2 * 1.487, eps = 0.0157;
  for (int h = 2; h < 5; ++h) {
    for (int g = 5; g < 8; ++g) {
      const double x = std::pow(r_star / distance(m.atom(h), m.atom(g)), 6);
      pairs += 0.5 * eps * (x * x - 2 * x);
    }
  }
  EXPECT_NEAR(e->bond_sum(), bonds, 1e-12);
  EXPECT_NEAR(e->angle_sum(), angles, 1e-12);
  EXPECT_NEAR(e->pair_sum(), pairs, 1e-12);
  double torsions = 0;
  // Only the C-C bond carries torsions: its 3 x 3 H-C-C-H dihedrals fall to the wildcard row, each
  // giving 1.4 / 9 (1 + cos 3 phi).
  for (const auto& b : km_test::ethane_bonds) {
    if (b[0] != 0 || b[1] != 1) continue;
    for (int h = 2; h < 5; ++h)
      for (int g = 5; g < 8; ++g) torsions += 1.4 / 9 * (1 + std::cos(3 * dihedral(m.atom(h), m.atom(0), m.atom(1), m.atom(g))));
  }
  EXPECT_NEAR(e->torsion_sum(), torsions, 1e-12);
  // The total against the four sums worked out here, each far from zero.
  ASSERT_GT(bonds, 1e-3);
  ASSERT_GT(angles, 1e-5);
  ASSERT_GT(torsions, 1.0);
  ASSERT_GT(std::fabs(pairs), 1e-3);
  EXPECT_NEAR(e->energy(), bonds + angles + torsions + pairs, 1e-12);
  EXPECT_NEAR(e->value(), bonds + angles + torsions + pairs, 1e-12);
}

TEST_F(AMBER_energies, the_terms_follow_the_atoms) {
  km_test::build_ethane(*molecule);
  const auto e = energy();
  const double torsions = e->torsion_sum(), bonds = e->bond_sum(), angles = e->angle_sum(), pairs = e->pair_sum();
  // Turn the three hydrogens of C2 by 60 degrees about the C-C axis (x = -0.7810696, z = -0.02689989,
  // along y): eclipsed becomes staggered.
  for (int h = 5; h < 8; ++h) {
    Atom& a = molecule->atom(h);
    const double dx = a.x() + 0.7810696, dz = a.z() + 0.02689989;
    const double c = std::cos(60 * degree), s = std::sin(60 * degree);
    a.set_position(-0.7810696 + c * dx + s * dz, a.y(), -0.02689989 - s * dx + c * dz);
  }
  // Each torsion moved by 60 degrees: (1 + cos 3 phi) becomes (1 - cos 3 phi).
  EXPECT_NEAR(e->torsion_sum(), 9 * 2 * 1.4 / 9 - torsions, 1e-12);
  EXPECT_NEAR(e->bond_sum(), bonds, 1e-12);
  EXPECT_NEAR(e->angle_sum(), angles, 1e-12);
  // The rotation is rigid about the C-C axis, so bonds and angles keep their values, but the H-H
  // distances across the bond change and with them the pair sum.
  EXPECT_NE(e->pair_sum(), pairs);
  // A fresh object on the moved atoms agrees.
  EXPECT_DOUBLE_EQ(energy()->energy(), e->energy());
}

TEST_F(AMBER_energies, switches_of_terms_and_of_the_whole) {
  km_test::build_ethane(*molecule);
  const auto e = energy();
  const double bonds = e->bond_sum(), angles = e->angle_sum(), torsions = e->torsion_sum(), pairs = e->pair_sum();
  // These are the C-C bond, an HC-CT-HC angle of C1, the last torsion and the first scaled pair.
  const double cc = e->bond_terms().at(0).value(), a3 = e->angle_terms().at(3).value(),
               t8 = e->torsion_terms().at(8).value(), p0 = e->scaled_van_der_Waals_terms().at(0).value();
  ASSERT_GT(cc, 0);
  ASSERT_GT(a3, 0);
  e->bond_terms().at(0).set_enabled(false);
  e->angle_terms().at(3).set_enabled(false);
  e->torsion_terms().at(8).set_enabled(false);
  e->scaled_van_der_Waals_terms().at(0).set_enabled(false);
  // A disabled term drops out of its sum, so each sum falls by exactly that term's value.
  EXPECT_NEAR(e->bond_sum(), bonds - cc, 1e-15);
  EXPECT_NEAR(e->angle_sum(), angles - a3, 1e-15);
  EXPECT_NEAR(e->torsion_sum(), torsions - t8, 1e-14);
  EXPECT_NEAR(e->pair_sum(), pairs - p0, 1e-15);
  EXPECT_NEAR(e->energy(), bonds - cc + angles - a3 + torsions - t8 + pairs - p0, 1e-14);

  // The whole switched off: its value is 0, its parts still count.
  const double total = e->energy();
  // Switching off the whole makes value() 0, while energy() and the separate sums still count
  // every enabled term; switching it back on restores value() to the total.
  e->set_enabled(false);
  EXPECT_FALSE(e->enabled());
  EXPECT_EQ(e->value(), 0);
  EXPECT_EQ(e->energy(), total);
  EXPECT_NEAR(e->bond_sum(), bonds - cc, 1e-15);
  e->set_enabled(true);
  EXPECT_EQ(e->value(), total);
}

// Which pairs get a term depends only on the bonds: table of chains, rings and branches of CT.
TEST_F(AMBER_energies, terms_of_chains_rings_and_branches) {
  // Expected counts of each kind of term, with pairs split into plain ones (further apart than
  // 1-4) and scaled 1-4 ones.
  struct Case {
    const char* name;
    int atoms;
    std::vector<std::pair<int, int>> bonds;
    int bond_terms, angle_terms, torsion_terms, plain_pairs, scaled_pairs;
  };
  // Chain of five: 4 bonds, 3 angles, 2 torsions, plain pair 0-4 and scaled pairs 0-3 and 1-4. In
  // the four-ring every pair is 1-2 or 1-3, so there are no pairs; the six-ring's 0-3, 1-4 and 2-5
  // give 3 scaled pairs. Four bonds on one centre give 6 angles, and a loose atom pairs plainly
  // with each of the 3 others.
  const std::vector<Case> cases = {
      {"two loose atoms", 2, {}, 0, 0, 0, 1, 0},
      {"one bond", 2, {{0, 1}}, 1, 0, 0, 0, 0},
      {"chain of five", 5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, 4, 3, 2, 1, 2},
      {"chain of five, bonds listed backwards", 5, {{4, 3}, {3, 2}, {2, 1}, {1, 0}}, 4, 3, 2, 1, 2},
      {"four-ring", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 4, 4, 4, 0, 0},
      {"five-ring", 5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}}, 5, 5, 5, 0, 0},
      {"six-ring", 6, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}}, 6, 6, 6, 0, 3},
      {"centre with four", 5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 4, 6, 0, 0, 0},
      {"chain and a loose atom", 4, {{0, 1}, {1, 2}}, 2, 1, 0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    molecule = std::make_unique<km_test::Built_molecule>();
    // Each atom gets its own position on a rising spiral; only the bonds decide the counts.
    for (int i = 0; i < c.atoms; ++i)
      molecule->add_atom("C", "CT", 1.5 * std::cos(i * 60 * degree), 1.5 * std::sin(i * 60 * degree), 0.3 * i);
    for (const auto& b : c.bonds) molecule->add_bond(b.first, b.second);
    const auto e = energy();
    EXPECT_EQ(e->bond_terms().size(), c.bond_terms);
    EXPECT_EQ(e->angle_terms().size(), c.angle_terms);
    EXPECT_EQ(e->torsion_terms().size(), c.torsion_terms);
    EXPECT_EQ(e->van_der_Waals_terms().size(), c.plain_pairs);
    EXPECT_EQ(e->scaled_van_der_Waals_terms().size(), c.scaled_pairs);
    EXPECT_EQ(ff->missing_count, 0);
  }
}

TEST_F(AMBER_energies, the_plain_and_scaled_pairs_of_a_chain) {
  // C0-C1-C2-C3-C4: the scaled pairs are 0-3 and 1-4, the plain pair 0-4.
  for (int i = 0; i < 5; ++i) molecule->add_atom("C", "CT", 1.3 * i, 0.8 * (i % 2), 0);
  // A zigzag chain: atoms 0 and 4 both lie at y = 0, so their distance is exactly 4 x 1.3 = 5.2,
  // the value used for the plain pair below.
  for (int i = 0; i < 4; ++i) molecule->add_bond(i, i + 1);
  const auto e = energy();
  const QV::Van_der_Waals_pair p = ff->pair_table[CT][CT];
  // The pair energy a / r^12 - b / r^6, with a and b from the force field's CT-CT pair entry.
  auto lj = [&p](double r) { return p.a / std::pow(r, 12) - p.b / std::pow(r, 6); };
  const km_test::Built_molecule& m = *molecule;
  EXPECT_NEAR(e->van_der_Waals_terms().at(0).value(), lj(distance(m.atom(0), m.atom(4))), 1e-15);
  EXPECT_NEAR(e->scaled_van_der_Waals_terms().at(0).value(), 0.5 * lj(distance(m.atom(0), m.atom(3))), 1e-15);
  EXPECT_NEAR(e->scaled_van_der_Waals_terms().at(1).value(), 0.5 * lj(distance(m.atom(1), m.atom(4))), 1e-15);
  EXPECT_NEAR(e->pair_sum(), lj(5.2) + 0.5 * (lj(distance(m.atom(0), m.atom(3))) + lj(distance(m.atom(1), m.atom(4)))),
              1e-15);
}

TEST_F(AMBER_energies, torsions_of_several_terms_of_the_wildcard_and_none) {
  // H0-C1-C2-C3-O4-H5: HC-CT-CT-CT has two terms of its own, CT-CT-CT-OW takes the wildcard row
  // X-CT-CT-X, CT-CT-OW-HW has none.
  molecule->add_atom("H", "HC", 0, 1, 0);
  molecule->add_atom("C", "CT", 0, 0, 0);
  molecule->add_atom("C", "CT", 1.5, 0, 0);
  molecule->add_atom("C", "CT", 1.5, 0, 1.5);
  molecule->add_atom("O", "OW", 2.5, 0, 2.5);
  molecule->add_atom("H", "HW", 3.5, 0, 2.5);
  for (int i = 0; i < 5; ++i) molecule->add_bond(i, i + 1);
  const auto e = energy();
  ASSERT_EQ(e->torsion_terms().size(), 3);
  const QV::Torsion_terms* two = e->torsion_terms().at(0).terms();
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->size(), 2u);
  // phi = 90 degrees: (1 + cos(90 - 180)) 0.2 + (1 + cos 180) 0.1.
  EXPECT_NEAR(e->torsion_terms().at(0).value(), 0.2, 1e-12);
  EXPECT_EQ(e->torsion_terms().at(1).terms(), ff->torsion_terms(OW, CT, CT, H));
  // phi = 180 degrees: (1 + cos 540) 1.4 / 9.
  EXPECT_NEAR(e->torsion_terms().at(1).value(), 0, 1e-12);
  EXPECT_EQ(e->torsion_terms().at(2).terms(), nullptr);
  EXPECT_EQ(e->torsion_terms().at(2).value(), 0);
  EXPECT_NEAR(e->torsion_sum(), 0.2, 1e-12);

  // Misses are the lookups': the torsion CT-CT-OW-HW and the angles at C3 and O4 are counted and
  // logged; the bonds of OW have a zero row, which is only shown.
  EXPECT_EQ(ff->missing_count, 3);
  // Bond 3 joins C3 and O4, and its zero k comes from the zero row.
  EXPECT_EQ(e->bond_terms().at(3).k(), 0);
  EXPECT_EQ(user.reports, std::vector<std::string>{"warning: Zero bond parameter:  CT OW"});
  EXPECT_EQ(read_file(report_path("FF_error.txt")),
            "No such torsion parameter:  CT CT OW HW\n"
            "No such angle parameter:  CT CT OW\n"
            "No such angle parameter:  CT OW HW\n");
}

// An atom type index past the tables makes the constructor throw a Flaw; the message shows
// max_count as 400, and -1 fails too.
TEST_F(AMBER_energies, a_type_index_outside_the_tables_fails) {
  km_test::build_ethane(*molecule);
  molecule->atom(6).kit().set_mot_type_index(Micro_object_type::max_count);
  try {
    energy();
    FAIL() << "no failure";
  } catch (const QV::Flaw& f) {
    EXPECT_EQ(km_test::flaw_description(f), "Atom type index 400 is outside the force-field tables");
  }
  molecule->atom(6).kit().set_mot_type_index(-1);
  EXPECT_THROW(energy(), QV::Flaw);
}
