/*
 * Tests Conventional_interactions, which evaluates a model's bonded, water, pair and torsion terms
 * and writes forces into each atom's kit by part. Forces are checked against numeric gradients of
 * the matching energies. Pair sums are checked against the Commonplace_interactions all-pairs
 * reference and an independent pair_energy. Energies are checked against closed forms for torsion
 * phases, ad hoc defaults, water and degenerate geometry. Tests rebuild the fixture's model with
 * new_model and build, and read force-field rows, error counts and user reports through the
 * fixture.
 */
#include "Energy/Commonplace_interactions.h"
#include "Energy/Conventional_interactions.h"
#include "Energy/List_interactions.h"
#include "Energy/Model_interactions.h"
#include "Geometry/Vector_3D_impl.h"
#include "Interaction/Composite_interaction.h"
#include "Model/Model_interaction_factory.h"
#include "Util/Text.h"
#include "core/Energy/Interaction_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using km_test::Test_atom;

namespace {

const double pi = 3.14159265358979323846;

class Conventional_terms : public km_test::Interaction_fixture {
 protected:
  using Part = const QV::Vector_3D_impl& (*)(QV::Atom_kit&);
  static const QV::Vector_3D_impl& total(QV::Atom_kit& k) { return k.force(); }
  static const QV::Vector_3D_impl& stretch(QV::Atom_kit& k) { return k.stretch_force(); }
  static const QV::Vector_3D_impl& angle(QV::Atom_kit& k) { return k.angle_force(); }
  static const QV::Vector_3D_impl& torsion(QV::Atom_kit& k) { return k.torsion_force(); }
  static const QV::Vector_3D_impl& improper(QV::Atom_kit& k) { return k.improper_force(); }

  // Methylacetamide and the stretched water, with all terms in play.
  void build_test_model(QV::Model& m, unsigned seed = 7) {
    build(m, methylacetamide(seed), methylacetamide_bonds());
    build(m, stretched_water(), {{0, 1}, {0, 2}});
  }

  // Recomputes one pair outside the code under test: A/r¹² − B/r⁶ from the pair table indexed by
  // both kits' type indices, plus 332.0636 q₁q₂/r, each scaled by its factor. It reads the
  // fixture's current model, so it must be called after that model is built.
  double pair_energy(int a, int b, double factor_van_der_Waals, double factor_electrostatic) {
    const QV::Atom& x = model->atom(a);
    const QV::Atom& y = model->atom(b);
    const double r = x.position().distance(y.position());
    const QV::Van_der_Waals_pair& c = field().pair_table[x.kit().mot_type_index()][y.kit().mot_type_index()];
    return factor_van_der_Waals * (c.a / std::pow(r, 12) - c.b / std::pow(r, 6)) +
           factor_electrostatic * 332.0636 * x.charge() * y.charge() / r;
  }
};

// Each part of the force against the central difference of the energy it belongs to.
TEST_F(Conventional_terms, every_force_is_the_negative_gradient_of_its_energy) {
  build_test_model(*model);
  QV::Conventional_interactions c(*model);
  struct Case {
    const char* what;
    Part part;
    std::function<double()> energy;
  };
  // Each lambda calls energy() first so the component getters hold values for the displaced
  // geometry. The stretch part carries the water term as well, so its energy is the sum of both.
  const Case cases[] = {
      {"total", total, [&] { return c.energy(); }},
      {"stretch and water", stretch, [&] { c.energy(); return c.bond_energy() + c.water_energy(); }},
      {"angle", angle, [&] { c.energy(); return c.angle_energy(); }},
      {"improper", improper, [&] { c.energy(); return c.improper_energy(); }},
  };
  // Kit forces are filled here, before the loop reads them.
  c.compute();
  for (const Case& k : cases) {
    const std::vector<double> expected = numeric_forces(*model, k.energy);
    // A component with almost no gradient would pass a relative check trivially, so each must show
    // some force above 1e-3.
    ASSERT_GT(*std::max_element(expected.begin(), expected.end()), 1e-3) << k.what;
    EXPECT_LT(relative_error(kit_forces(*model, k.part), expected), 1e-6) << k.what;
  }
  // The pairs and the torsions: what is left of the total.
  std::vector<double> rest = kit_forces(*model, total);
  for (Part p : {stretch, angle, improper}) {
    const std::vector<double> f = kit_forces(*model, p);
    for (std::size_t i = 0; i < rest.size(); ++i) rest[i] -= f[i];
  }
  EXPECT_LT(relative_error(rest, numeric_forces(*model, [&] {
              c.energy();
              return c.van_der_Waals_energy() + c.electrostatic_energy() + c.torsion_energy();
            })),
            1e-6);
}

// Without pair terms (no Van der Waals table, no charges) the torsion part holds the torsions
// alone.
TEST_F(Conventional_terms, torsion_forces_of_every_form_are_the_negative_gradient_of_the_torsion_energy) {
  for (unsigned seed : {1u, 2u, 3u}) {
    model = new_model("Bare");
    // Charges are zeroed so no electrostatic pair mixes in, and three seeds at distortion 0.3 give
    // different geometries.
    std::vector<Test_atom> atoms = methylacetamide(seed, 0.3);
    for (Test_atom& a : atoms) a.charge = 0;
    build(*model, atoms, methylacetamide_bonds());
    QV::Conventional_interactions c(*model);
    c.compute();
    const std::vector<double> expected = numeric_forces(*model, [&] {
      c.energy();
      return c.torsion_energy();
    });
    // A positive torsion energy keeps the gradient check from comparing zero against zero.
    EXPECT_GT(c.torsion_energy(), 0);
    EXPECT_LT(relative_error(kit_forces(*model, torsion), expected), 1e-6) << "seed " << seed;
  }
}

TEST_F(Conventional_terms, forces_leave_the_energy_alone_and_sum_to_zero) {
  build_test_model(*model);
  QV::Conventional_interactions c(*model);
  const double e = c.energy();
  const double bond = c.bond_energy(), torsion = c.torsion_energy();
  c.compute();
  // compute() leaves energy() unchanged, and forces() leaves the component energies as they were.
  EXPECT_EQ(c.energy(), e);
  c.forces();
  EXPECT_EQ(c.bond_energy(), bond);
  EXPECT_EQ(c.torsion_energy(), torsion);
  const std::vector<double> f = kit_forces(*model, total);
  double sum[3] = {0, 0, 0}, size = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    sum[i % 3] += f[i];
    size = std::max(size, std::fabs(f[i]));
  }
  // Internal forces depend only on relative positions, so each coordinate sum must vanish relative
  // to the largest single component.
  for (double s : sum) EXPECT_LT(std::fabs(s), 1e-10 * size);
  // The kits no longer point into the emptied caches.
  for (int i = 0; i < model->atom_count(); ++i) EXPECT_EQ(model->atom(i).kit().cache_record(), nullptr);
}

// Atoms without bonds: no exclusion, so the pair sums equal the all-pairs reference's.
TEST_F(Conventional_terms, agree_with_the_all_pairs_reference_where_nothing_is_excluded) {
  std::vector<Test_atom> gas;
  std::mt19937 random(11);
  std::uniform_real_distribution<double> place(0, 12), charge(-0.8, 0.8);
  const int types[] = {CT, HC, N, C, O, H, OW};
  // 60 atoms cycle through the seven types in a 12 Å cube with charges in [−0.8, 0.8]; with no
  // bonds, no pair is excluded or scaled.
  for (int i = 0; i < 60; ++i)
    gas.push_back({"C", types[i % 7], charge(random), place(random), place(random), place(random)});
  build(*model, gas, {});
  QV::Conventional_interactions conventional(*model);
  QV::Commonplace_interactions reference(*model);
  const double e = conventional.energy();
  const double r = reference.energy();
  EXPECT_NE(r, 0);
  EXPECT_LT(std::fabs(e - r), 1e-12 * std::fabs(r));
  EXPECT_LT(std::fabs(conventional.van_der_Waals_energy() - reference.van_der_Waals_energy()),
            1e-12 * std::fabs(reference.van_der_Waals_energy()));
  EXPECT_LT(std::fabs(conventional.electrostatic_energy() - reference.electrostatic_energy()),
            1e-12 * std::fabs(reference.electrostatic_energy()));
}

// Methylacetamide: 1-2 and 1-3 pairs excluded, 1-4 pairs scaled once, the rest in full.
TEST_F(Conventional_terms, pairs_one_two_and_three_bonds_apart_are_excluded_and_1_4_pairs_scaled_once) {
  build(*model, methylacetamide(3), methylacetamide_bonds());
  const int n = model->atom_count();
  // Bond distances come from Floyd–Warshall over the bond graph: 99 marks unreached pairs, each
  // bond sets 1, and the triple loop takes the shortest path through every k.
  std::vector<std::vector<int>> distance(n, std::vector<int>(n, 99));
  for (int i = 0; i < n; ++i) distance[i][i] = 0;
  for (const auto& b : methylacetamide_bonds()) distance[b.first][b.second] = distance[b.second][b.first] = 1;
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) distance[i][j] = std::min(distance[i][j], distance[i][k] + distance[k][j]);
  double expected = 0;
  int one_four = 0;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      // Pairs three bonds apart count scaled by 0.5 (Van der Waals) and 0.833333 (electrostatic).
      // Pairs further apart count in full, and pairs at 0, 1 or 2 bonds are left out.
      if (distance[i][j] == 3) {
        expected += pair_energy(i, j, 0.5, 0.833333);
        ++one_four;
      } else if (distance[i][j] > 3) {
        expected += pair_energy(i, j, 1, 1);
      }
    }
  // The comparison only means something when many 1-4 pairs take part.
  ASSERT_GT(one_four, 10);
  QV::Conventional_interactions c(*model);
  c.energy();
  EXPECT_NEAR(c.van_der_Waals_energy() + c.electrostatic_energy(), expected, 1e-10 * std::fabs(expected));
}

// In a five-membered ring every other atom is one or two bonds away; in a six-membered ring
// each atom has one partner three bonds away (its opposite).
TEST_F(Conventional_terms, small_rings_give_no_1_4_term_to_atoms_also_closer) {
  auto ring = [&](int size) {
    model = new_model("T");
    std::vector<Test_atom> atoms;
    std::vector<std::pair<int, int>> bonds;
    for (int i = 0; i < size; ++i) {
      const double a = 2 * pi * i / size;
      // Distinct charges 0.1 (i + 1) make every pair's electrostatic term different, so a wrong
      // pair would show.
      atoms.push_back({"C", CT, 0.1 * (i + 1), 1.5 * std::cos(a), 1.5 * std::sin(a), 0.05 * i});
      bonds.push_back({i, (i + 1) % size});
    }
    build(*model, atoms, bonds);
    QV::Conventional_interactions c(*model);
    c.energy();
    return c.van_der_Waals_energy() + c.electrostatic_energy();
  };
  // In a five-ring the farthest atom is two bonds away, so every pair is excluded and the sum is
  // exactly 0.
  EXPECT_EQ(ring(5), 0);
  const double six = ring(6);
  // ring(6) runs first and leaves the six-ring as the fixture model, which pair_energy then reads.
  // The opposite pairs (0,3), (1,4) and (2,5) are three bonds apart either way round.
  EXPECT_NEAR(six, pair_energy(0, 3, 0.5, 0.833333) + pair_energy(1, 4, 0.5, 0.833333) + pair_energy(2, 5, 0.5, 0.833333),
              1e-12 * std::fabs(six));
}

// The same molecule with its bonds made in another order (so every neighbour list is
// permuted) and its atoms in another order.
TEST_F(Conventional_terms, the_order_of_bonds_and_atoms_changes_no_energy_and_no_force) {
  const std::vector<Test_atom> atoms = methylacetamide(5, 0.25);
  build(*model, atoms, methylacetamide_bonds());
  QV::Conventional_interactions first(*model);
  first.energy();
  first.compute();
  ASSERT_GT(first.improper_energy(), 0.01);

  std::vector<std::pair<int, int>> reversed;
  // Inserting at the front reverses the list, and each bond's ends are swapped as well.
  for (const auto& b : methylacetamide_bonds()) reversed.insert(reversed.begin(), {b.second, b.first});
  std::unique_ptr<QV::Model> other = new_model("T");
  build(*other, atoms, reversed);
  QV::Conventional_interactions second(*other);
  second.energy();
  second.compute();

  // Member pointers into Common_interactions compare each component. The tolerance is relative,
  // with a floor of 1 for components near zero.
  for (auto getter : {&QV::Common_interactions::bond_energy, &QV::Common_interactions::angle_energy,
                      &QV::Common_interactions::torsion_energy, &QV::Common_interactions::improper_energy,
                      &QV::Common_interactions::van_der_Waals_energy, &QV::Common_interactions::electrostatic_energy})
    EXPECT_NEAR((second.*getter)(), (first.*getter)(), 1e-12 * std::max(1.0, std::fabs((first.*getter)())));
  EXPECT_LT(relative_error(kit_forces(*other, improper), kit_forces(*model, improper)), 1e-12);
  EXPECT_LT(relative_error(kit_forces(*other, total), kit_forces(*model, total)), 1e-12);
}

TEST_F(Conventional_terms, torsion_closed_forms_and_skipped_barriers) {
  // H-C-N-H: "O C N H" does not apply; "** C N **" does: n = 2, phase 180, V = 10, divider 4.
  model = new_model("Bare");
  // C–N runs along x with the first H on +y, and the last H sits at angle phi in the y-z plane
  // about N, so the dihedral is phi. With n = 2, phase 180° and V/divider = 2.5, E = 2.5 (1 − cos
  // 2phi): 5 at 90°, 0 at 0° and 2.5 (1 − cos 120°) at 60°.
  auto torsion_at = [&](double phi) {
    model = new_model("Bare");
    const double c = std::cos(phi), s = std::sin(phi);
    build(*model, {{"H", HC, 0, 0, 1, 0}, {"C", C, 0, 0, 0, 0}, {"N", N, 0, 1.3, 0, 0}, {"H", HC, 0, 1.3, c, s}},
          {{0, 1}, {1, 2}, {2, 3}});
    QV::Conventional_interactions t(*model);
    t.energy();
    return t.torsion_energy();
  };
  EXPECT_NEAR(torsion_at(pi / 2), 2 * 10 / 4.0, 1e-6);
  EXPECT_NEAR(torsion_at(0), 0, 1e-6);
  EXPECT_NEAR(torsion_at(pi / 3), 10 / 4.0 * (1 - std::cos(2 * pi / 3)), 1e-6);
  // HC-CT-N-H has a single row of barrier 0: nothing, and no miss.
  model = new_model("Bare");
  build(*model, {{"H", HC, 0, 0, 1, 0}, {"C", CT, 0, 0, 0, 0}, {"N", N, 0, 1.4, 0, 0}, {"H", H, 0, 1.4, 0.3, 0.9}},
        {{0, 1}, {1, 2}, {2, 3}});
  QV::Conventional_interactions t(*model);
  // Errors are reset so missing_count reflects this model alone; a row with barrier 0 adds no
  // energy and is not counted as missing.
  field().reset_errors(false);
  t.energy();
  EXPECT_EQ(t.torsion_energy(), 0);
  EXPECT_EQ(field().missing_count, 0);
}

// CT-C-N-CT has two terms of phases other than 0 and 180 degrees (45 at periodicity 4, 60 at
// periodicity 3): each is V (1 + cos(n phi - phase)) with the signed angle.
TEST_F(Conventional_terms, a_torsion_of_another_phase_follows_the_signed_angle) {
  // phi = 0.7 and −0.7 give different values of cos(4 phi − π/4) and cos(3 phi − π/3), so an
  // unsigned angle would fail one of them.
  for (double phi : {0.7, -0.7, 2.5}) {
    model = new_model("Bare");
    const double c = std::cos(phi), s = std::sin(phi);
    build(*model, {{"C", CT, 0, 0, 1, 0}, {"C", C, 0, 0, 0, 0}, {"N", N, 0, 1.3, 0, 0}, {"C", CT, 0, 1.3, c, s}},
          {{0, 1}, {1, 2}, {2, 3}});
    QV::Conventional_interactions t(*model);
    t.energy();
    EXPECT_NEAR(t.torsion_energy(), 0.5 * (1 + std::cos(4 * phi - pi / 4)) + 0.4 * (1 + std::cos(3 * phi - pi / 3)), 1e-9)
        << phi;
  }
}

TEST_F(Conventional_terms, ad_hoc_defaults_fill_in_only_missing_bonds_and_angles) {
  struct Case {
    bool ad_hoc;
    const char* element;
    int type;
    double expected_bond;  // at r = 1.2
  };
  // With ad hoc on, a CT bond at 1.2 to an atom of type 0 costs 300 · 0.2² = 12 for H and 300 ·
  // 0.3² = 27 for C; with it off, nothing. CT–O has both types defined but no row, and stays 0
  // either way.
  const Case cases[] = {{true, "H", 0, 300 * 0.2 * 0.2},
                        {true, "C", 0, 300 * 0.3 * 0.3},
                        {false, "H", 0, 0},
                        {false, "C", 0, 0},
                        {true, "C", O, 0},  // CT-O: both defined, no row, no miss
                        {false, "C", O, 0}};
  for (const Case& k : cases) {
    // QV::ad_hoc is global, so it is set per case and cleared at the end, leaving later tests
    // unaffected.
    QV::ad_hoc = k.ad_hoc;
    model = new_model("T");
    build(*model, {{"C", CT, 0, 0, 0, 0}, {k.element, k.type, 0, 1.2, 0, 0}}, {{0, 1}});
    QV::Conventional_interactions c(*model);
    c.energy();
    EXPECT_NEAR(c.bond_energy(), k.expected_bond, 1e-12) << k.ad_hoc << k.element << k.type;
  }
  // O-CT-O has no angle row.
  const double theta = 100 * pi / 180;
  for (bool on : {true, false}) {
    QV::ad_hoc = on;
    model = new_model("T");
    build(*model, {{"C", CT, 0, 0, 0, 0}, {"O", O, 0, 1.4, 0, 0}, {"O", O, 0, 1.4 * std::cos(theta), 1.4 * std::sin(theta), 0}},
          {{0, 1}, {0, 2}});
    QV::Conventional_interactions c(*model);
    c.energy();
    // Only with ad hoc on does O-CT-O get an energy, 30 (θ − 2.18166)² at θ = 100°.
    EXPECT_NEAR(c.angle_energy(), on ? 30 * std::pow(theta - 2.1816615649929116, 2) : 0, 1e-12) << on;
  }
  QV::ad_hoc = false;
}

TEST_F(Conventional_terms, the_stretch_virial_and_a_bond_of_zero_length) {
  // H at (0.6, 0.8, 0) is at r = 1, 0.09 short of 1.09, so the energy is 340 · 0.0081 = 2.754.
  build(*model, {{"C", CT, 0, 0, 0, 0}, {"H", HC, 0, 0.6, 0.8, 0}}, {{0, 1}});
  QV::Conventional_interactions c(*model);
  c.energy();
  EXPECT_NEAR(c.bond_energy(), 340 * 0.09 * 0.09, 1e-12);
  c.compute();
  double xx, yy, zz;
  // virial_components fills the three diagonal parts and returns their sum: −2 · 340 · (1 − 1.09)
  // · 1 = 61.2. The H force along y is that times the direction 0.8, giving 48.96, which pushes
  // the short bond apart.
  EXPECT_NEAR(c.virial_components(xx, yy, zz), -2 * 340 * (1 - 1.09) * 1, 1e-12);
  EXPECT_NEAR(xx + yy + zz, c.virial(), 1e-12);
  EXPECT_NEAR(model->atom(1).kit().force().y(), -2 * 340 * (1 - 1.09) * 0.8, 1e-12);

  model->atom(1).set_position(0, 0, 0);
  c.compute();
  // With both atoms at the origin the bond energy is 340 · 1.09² and the bonded pair adds nothing.
  // The forces must stay finite though the bond has no direction.
  EXPECT_NEAR(c.energy(), 340 * 1.09 * 1.09, 1e-9);  // no pair: the two atoms are bonded
  EXPECT_EQ(model->atom(0).kit().force().x(), 0);
  EXPECT_FALSE(std::isnan(model->atom(1).kit().force().y()));
}

// Atoms at one place have no direction between them: no term may write NaN into a kit.
TEST_F(Conventional_terms, atoms_at_one_place_give_no_nan_force) {
  build(*model, {{"C", CT, 0.2, 0, 0, 0}, {"H", HC, 0.1, 0, 0, 0}, {"H", HC, 0.1, 1, 0.2, 0}, {"O", O, -0.4, 1, 0.2, 0}},
        {{0, 1}, {0, 2}});
  QV::Conventional_interactions c(*model);
  c.compute();
  // Atom 1 coincides with its bonded atom 0, and the unbonded atoms 2 and 3 share one place, yet
  // no force may be NaN.
  for (double f : kit_forces(*model, total)) EXPECT_FALSE(std::isnan(f));
  c.energy();
  EXPECT_FALSE(std::isnan(c.angle_energy()));
  // The coincident unbonded pair gives an infinite Van der Waals energy rather than NaN.
  EXPECT_EQ(c.van_der_Waals_energy(), HUGE_VAL);  // the unbonded H and O coincide
}

// Vectors whose cosine rounds below -1: the angle is pi, not NaN.
TEST_F(Conventional_terms, a_straight_angle_whose_cosine_rounds_past_minus_one_has_its_energy) {
  std::mt19937 random(1);
  std::uniform_real_distribution<double> any(-1, 1), length(0.5, 2);
  QV::Cache_vector u{}, v{};
  // u and v point along ±d with different lengths, so they are antiparallel in exact arithmetic.
  // The search stops at the first pair whose rounded cosine falls below −1.
  for (int tries = 0; tries < 1000000; ++tries) {
    const double d[3] = {any(random), any(random), any(random)};
    const double a = length(random), b = length(random);
    u = {a * d[0], a * d[1], a * d[2]};
    v = {-b * d[0], -b * d[1], -b * d[2]};
    const double uu = u.x * u.x + u.y * u.y + u.z * u.z, vv = v.x * v.x + v.y * v.y + v.z * v.z;
    if ((u.x * v.x + u.y * v.y + u.z * v.z) / std::sqrt(uu * vv) < -1) break;
  }
  build(*model, {{"C", CT, 0, 0, 0, 0}, {"H", HC, 0, u.x, u.y, u.z}, {"H", HC, 0, v.x, v.y, v.z}}, {{0, 1}, {0, 2}});
  QV::Conventional_interactions c(*model);
  c.energy();
  // The expected HC-CT-HC energy treats the angle as exactly π: 35 (π − 109.5°)².
  EXPECT_NEAR(c.angle_energy(), 35 * std::pow(pi - 109.5 * pi / 180, 2), 1e-9);
}

TEST_F(Conventional_terms, water_at_rest_has_no_energy_and_no_force_and_its_bonds_add_nothing) {
  // O–H is √(half² + height²) = 1 and H–H is 1.633. At this geometry the water term is zero, and
  // the bond and angle terms add nothing for water.
  const double half = 1.633 / 2, height = std::sqrt(1 - half * half);
  build(*model, {{"O", OW, 0, 0, 0, 0}, {"H", HW, 0, half, height, 0}, {"H", HW, 0, -half, height, 0}}, {{0, 1}, {0, 2}});
  QV::Conventional_interactions c(*model);
  c.energy();
  EXPECT_NEAR(c.water_energy(), 0, 1e-12);
  EXPECT_EQ(c.bond_energy(), 0);
  EXPECT_EQ(c.angle_energy(), 0);
  c.compute();
  for (double f : kit_forces(*model, total)) EXPECT_NEAR(f, 0, 1e-9);
}

TEST_F(Conventional_terms, the_water_energy_is_continuous_where_the_morse_part_ends) {
  auto water = [&](double r) {
    model = new_model("T");
    build(*model, {{"O", OW, 0, 0, 0, 0}, {"H", HW, 0, r, 0, 0}, {"H", HW, 0, -0.3, 0.95, 0}}, {{0, 1}, {0, 2}});
    QV::Conventional_interactions c(*model);
    c.energy();
    return c.water_energy();
  };
  // Values just under and over r = 1.3 must agree to 1e-6, and the energy must keep rising beyond
  // it.
  EXPECT_NEAR(water(1.3 - 1e-9), water(1.3 + 1e-9), 1e-6);
  EXPECT_GT(water(1.5), water(1.3));
}

TEST_F(Conventional_terms, an_atom_with_four_neighbours_has_no_improper_term) {
  // An N with four neighbours matches "** ** N H" but gets no term.
  build(*model, {{"N", N, 0, 0, 0, 0}, {"H", H, 0, 1, 0.1, 0.2}, {"C", C, 0, -0.5, 0.9, 0.1},
                 {"C", CT, 0, -0.5, -0.8, 0.3}, {"C", CT, 0, 0.1, 0.1, -1.4}},
        {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
  // The N has four neighbours, so the improper energy stays zero though a row matches.
  QV::Conventional_interactions c(*model);
  c.energy();
  EXPECT_EQ(c.improper_energy(), 0);
}

// A model whose kit holds no force field fails inside the evaluation.
TEST_F(Conventional_terms, a_failure_inside_an_evaluation_is_reported_once_and_the_caches_are_emptied) {
  // A clone of the Model prototype has no force field in its kit, so each evaluation fails inside.
  std::unique_ptr<QV::Model> bare(QV::prototype<QV::Model>().clone());
  build(*bare, methylacetamide(1), methylacetamide_bonds());
  bare->atom(0).kit().set_force(QV::Vector_3D_impl(1, 2, 3));
  QV::Conventional_interactions c(*bare);
  EXPECT_EQ(c.energy(), 0);
  c.forces();
  // energy() and forces() each report the failure once, giving two identical messages; energy()
  // returns 0, and the caches and records are emptied afterwards.
  EXPECT_EQ(user.reports, (std::vector<std::string>{"fatal: Common_interactions: Unknown exception.",
                                                    "fatal: Common_interactions: Unknown exception."}));
  EXPECT_EQ(bare->atom(0).kit().cache_record(), nullptr);
  EXPECT_TRUE(c.records().empty());
  EXPECT_EQ(user.clocks, 1);
  QV::Commonplace_interactions reference(*bare);
  EXPECT_EQ(reference.energy(), 0);
  EXPECT_EQ(user.reports.back(), "fatal: Commonplace_interactions: Unknown exception.");
}

TEST_F(Conventional_terms, the_reference_adds_no_force_and_reports_every_component) {
  // Charges +1 and −1 one unit apart give 332.0636 · (+1)(−1)/1 = −332.0636, and the reference
  // counts this bonded pair in full.
  build(*model, {{"C", CT, 1, 0, 0, 0}, {"C", CT, -1, 1, 0, 0}}, {{0, 1}});
  QV::Commonplace_interactions reference(*model);
  QV::Text empty;
  // Before any evaluation the report lists every component as 0.
  reference.report(empty, 0);
  EXPECT_EQ(std::string(empty.c_str()),
            "Commonplace\n\nwater           \t0\nbond            \t0\nangle           \t0\ntorsion         \t0"
            "\nimproper        \t0\nVan der Waals   \t0\nelectrostatic   \t0\nsolvation        \t0"
            "\ninduction        \t0\n\n E = 0\n");
  // A bonded pair counts in full.
  const double e = reference.energy();
  EXPECT_NEAR(reference.electrostatic_energy(), -332.0636, 1e-9);
  EXPECT_NEAR(e, pair_energy(0, 1, 1, 1), 1e-9);
  model->atom(0).kit().set_force(QV::Vector_3D_impl(1, 2, 3));
  // Despite the preset (1, 2, 3), atom 0's x force reads 0 after the reference's compute(), and
  // the energy is unchanged.
  reference.compute();
  EXPECT_EQ(model->atom(0).kit().force().x(), 0);
  EXPECT_EQ(reference.energy(), e);
  EXPECT_EQ(model->atom(1).kit().number(), 1);
}

TEST_F(Conventional_terms, kits_made_after_registration_hold_a_pair_list_term) {
  // The model kit's own interactions must match a directly built List_interactions, be nonzero and
  // report themselves as Conventional.
  QV::register_model_interactions();
  std::unique_ptr<QV::Model> made(QV::prototype<QV::Model>().clone());
  QV::Model_interaction_factory::set_maker(nullptr);
  made->kit().replica().replace(new QV::Force_field(QV::Text("T")), [](QV::Force_field* f) { delete f; });
  build(*made, methylacetamide(2), methylacetamide_bonds());
  QV::List_interactions direct(*made);
  EXPECT_EQ(made->kit().interactions().energy(), direct.energy());
  EXPECT_NE(made->kit().interactions().energy(), 0.0);
  QV::Text report;
  made->kit().interactions().report(report, 0);
  // rfind from position 0 returns 0 only when the report starts with the given text.
  EXPECT_EQ(std::string(report.c_str()).rfind("Conventional\n", 0), 0u);
}

}  // namespace
