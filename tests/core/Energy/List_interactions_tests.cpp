#include "Energy/Cell_grid.h"
#include "Energy/List_interactions.h"
#include "Energy/Yakub_Ronchi_interactions.h"
#include "Geometry/Vector_3D_impl.h"
#include "IO/Interruption.h"
#include "IO/User.h"
#include "Interaction/Bond_group_cache.h"
#include "Interaction/Composite_interaction.h"
#include "Model/Boundary_conditions.h"
#include "Model/Box.h"
#include "Model/Model_kit.h"
#include "Util/Text.h"
#include "core/Energy/Interaction_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <set>
#include <string>
#include <memory>
#include <random>

using km_test::Test_atom;

namespace {

const char* const list_terms =
    "bond_stretching\tb.xls\nangle_bending\ta.xls\ntorsional\tt.xls\nimproper_torsional\ti.xls\n"
    "sigma_rule\tarithmetical\nepsilon_rule\tgeometrical\nVan_der_Waals\tv.xls\ndielectric\t2\n"
    "14_electrostatic\t0.833333\n14_Van_der_Waals\t0.5\n";

class List_terms : public km_test::Interaction_fixture {
 protected:
  void SetUp() override {
    Interaction_fixture::SetUp();
    definition("L", std::string(list_terms) + "Rough_hydrophobic\t12\t0\t0\t0\nI\t0.05\t0.6\n");
    definition("L6", std::string(list_terms) + "Rough_hydrophobic\t6\t0\t0\t0\n");
    QV::use_pair_lists = true;
  }
  void TearDown() override {
    QV::use_pair_lists = true;
    Interaction_fixture::TearDown();
  }
  static const QV::Vector_3D_impl& total(QV::Atom_kit& k) { return k.force(); }
  void build_mixture(QV::Model& m) {
    build(m, methylacetamide(9), methylacetamide_bonds());
    build(m, stretched_water(), {{0, 1}, {0, 2}});
    build(m, {{"C", CT, 0.4, -4.1, 0.5, 0.3}, {"O", O, -0.5, 3.2, 3.1, -1.0}, {"N", N, 0.3, 1.0, -3.6, 2.8}}, {});
    for (int i = 0; i < m.atom_count(); ++i) m.atom(i).kit().set_induction_quantity(0.2 + 0.05 * (i % 7));
    m.detect_molecules();
  }
  // The mixture in vacuum (edge 0) or in a cell of about that edge cut at 6 A.
  std::unique_ptr<QV::Model> mixture(double edge) {
    std::unique_ptr<QV::Model> m = new_model(edge > 0 ? "L6" : "L");
    build_mixture(*m);
    if (edge > 0) {
      m->kit().boundary_conditions().use_model_box();
      EXPECT_TRUE(m->kit().boundary_conditions().box().set_lengths(edge, edge + 1, edge + 2));
    }
    return m;
  }
  // A box of 1200 atoms in a periodic cell for the kept lists (or as many waters in a cell of
  // that edge): waters in random places, bonded.
  std::unique_ptr<QV::Model> random_waters(const char* field, unsigned seed, int waters = 400, double edge = 30) {
    std::unique_ptr<QV::Model> m = new_model(field);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> place(0.0, edge);
    for (int k = 0; k < waters; ++k) {
      const double x = place(random), y = place(random), z = place(random);
      build(*m, {{"O", OW, -0.8, x, y, z}, {"H", HW, 0.4, x + 0.96, y, z}, {"H", HW, 0.4, x - 0.24, y + 0.93, z}},
            {{0, 1}, {0, 2}});
    }
    m->kit().boundary_conditions().use_model_box();
    m->kit().boundary_conditions().box().set_lengths(edge, edge, edge);
    return m;
  }
  // The oxygen of another water nearest to atom i (an oxygen), in the cell.
  static int nearest_oxygen(QV::Model& m, int i) {
    int best = -1;
    double best2 = 1e300;
    for (int j = 0; j < m.atom_count(); j += 3) {
      if (j == i) continue;
      double d[3] = {m.atom(j).x() - m.atom(i).x(), m.atom(j).y() - m.atom(i).y(), m.atom(j).z() - m.atom(i).z()};
      for (double& x : d) x -= 30 * std::round(x / 30);
      const double d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
      if (d2 < best2) best2 = d2, best = j;
    }
    return best;
  }
  static std::vector<double> difference(std::vector<double> a, const std::vector<double>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) a[i] -= b[i];
    return a;
  }
};

// Also in a cell turned with its atoms: the energy is the unturned cell's, and the forces
// the negative gradient of it.
TEST_F(List_terms, forces_are_the_negative_gradient_of_the_energy_in_vacuum_and_in_a_cell) {
  double unturned = 0;
  for (const double edge : {0.0, 13.0, -13.0}) {
    std::unique_ptr<QV::Model> m = mixture(std::fabs(edge));
    if (edge < 0) turn(*m, true);
    QV::List_interactions lists(*m);
    const std::vector<double> expected = numeric_forces(*m, [&] { return lists.energy(); });
    lists.compute();
    EXPECT_LT(relative_error(kit_forces(*m, total), expected), 1e-6) << edge;
    EXPECT_GT(lists.own_list().count(), 0) << edge;
    const double e = lists.energy();
    if (edge == 0) {
      EXPECT_LT(lists.induction_energy(), 0.0);
    }
    if (edge > 0) {
      unturned = e;
    } else if (edge < 0) {
      EXPECT_NEAR(e, unturned, 1e-9 * std::fabs(unturned));
    }
  }
}

// A box shorter than twice the cut-off holds the cut-off at half its smallest extent, so the
// damped Coulomb term depends on the volume through it: the virial takes that in, and each of its
// parts is -dU/d(lambda) with the box and every atom scaled by lambda along that axis (all three
// for the whole). Ions and waters, lists on and off; the user is told once that the cut-off was
// shortened.
TEST_F(List_terms, the_virial_is_minus_dU_dlambda_where_the_box_shortens_the_cut_off) {
  for (const bool waters : {false, true})
  for (const bool lists_on : {true, false}) {
    std::unique_ptr<QV::Model> m = new_model("L");  // cut at 12 A
    std::mt19937 random(11);
    std::uniform_real_distribution<double> jitter(-0.4, 0.4);
    const double edge[3] = {17, 19.5, 21};  // half the x edge, 8.5 A, is the cut-off
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j)
        for (int k = 0; k < 5; ++k) {
          const double x = (i + 0.5) * edge[0] / 5 + jitter(random), y = (j + 0.5) * edge[1] / 5 + jitter(random),
                       z = (k + 0.5) * edge[2] / 5 + jitter(random);
          const bool plus = (i + j + k) % 2 == 0;
          if (waters)
            build(*m,
                  {{"O", OW, -0.8, x, y, z}, {"H", HW, 0.4, x + 0.96, y, z}, {"H", HW, 0.4, x - 0.24, y + 0.93, z}},
                  {{0, 1}, {0, 2}});
          else
            build(*m, {{plus ? "C" : "O", plus ? CT : OW, plus ? 0.6 : -0.6, x, y, z}}, {});
        }
    m->kit().boundary_conditions().use_model_box();
    ASSERT_TRUE(m->kit().boundary_conditions().box().set_lengths(edge[0], edge[1], edge[2]));
    QV::use_pair_lists = lists_on;
    QV::List_interactions terms(*m);
    user.reports.clear();
    // The energy with the box and the atoms stretched by s along the axes marked.
    const auto stretched = [&](double s, const bool (&along)[3]) {
      QV::Box& box = m->kit().boundary_conditions().box();
      std::vector<double> kept;
      for (int i = 0; i < m->atom_count(); ++i) {
        QV::Atom& a = m->atom(i);
        kept.insert(kept.end(), {a.x(), a.y(), a.z()});
        a.set_position(along[0] ? s * a.x() : a.x(), along[1] ? s * a.y() : a.y(), along[2] ? s * a.z() : a.z());
      }
      if (along[0]) box.scale_a(s);
      if (along[1]) box.scale_b(s);
      if (along[2]) box.scale_c(s);
      const double e = terms.energy();
      if (along[0]) box.scale_a(1 / s);
      if (along[1]) box.scale_b(1 / s);
      if (along[2]) box.scale_c(1 / s);
      for (int i = 0; i < m->atom_count(); ++i) m->atom(i).set_position(kept[3 * i], kept[3 * i + 1], kept[3 * i + 2]);
      return e;
    };
    const auto minus_dU = [&](const bool (&along)[3]) {
      const double h = 1e-5;
      return -(stretched(1 + h, along) - stretched(1 - h, along)) / (2 * h);
    };
    terms.compute();
    double xx = 0, yy = 0, zz = 0;
    const double w = terms.virial_components(xx, yy, zz);
    const double all = minus_dU({true, true, true});
    EXPECT_NEAR(w, all, 1e-5 * std::fabs(all)) << waters << lists_on;
    // The bonded terms give the whole virial, not its parts: the parts are checked with ions.
    const double parts[3] = {xx, yy, zz};
    for (int k = 0; k < 3 && !waters; ++k) {
      bool along[3] = {false, false, false};
      along[k] = true;
      const double expected = minus_dU(along);
      EXPECT_NEAR(parts[k], expected, 1e-5 * std::fabs(all)) << lists_on << " axis " << k;
    }
    EXPECT_EQ(std::count(user.reports.begin(), user.reports.end(),
                         "warning: The periodic box is shorter than twice the cut-off of 12 angstrom: the cut-off is "
                         "shortened to half the box, 8.5 angstrom."),
              1)
        << lists_on;
  }
}

// The lists hold the coefficients in single precision and soften each squared distance by
// 1e-6: off and on agree to what these allow.
TEST_F(List_terms, lists_on_and_off_give_the_same_energy_and_forces) {
  std::unique_ptr<QV::Model> m = new_model("L");
  build_mixture(*m);
  QV::List_interactions lists(*m);
  const double on = lists.energy();
  const double vdw_on = lists.van_der_Waals_energy(), el_on = lists.electrostatic_energy();
  lists.compute();
  const std::vector<double> f_on = kit_forces(*m, total);
  QV::use_pair_lists = false;
  const double off = lists.energy();
  EXPECT_NEAR(lists.van_der_Waals_energy(), vdw_on, 1e-5 * std::fabs(vdw_on));
  EXPECT_NEAR(lists.electrostatic_energy(), el_on, 1e-6 * std::fabs(el_on));
  EXPECT_NEAR(on, off, 1e-5 * std::fabs(off));
  QV::Yakub_Ronchi_interactions plain(*m);
  EXPECT_EQ(off, plain.energy());
  lists.compute();
  EXPECT_LT(relative_error(f_on, kit_forces(*m, total)), 1e-5);
  EXPECT_LT(relative_error(kit_forces(*m, total), numeric_forces(*m, [&] { return lists.energy(); })), 1e-6);
}

// In a periodic cell the own list of an unlocked evaluation holds every nearest-image pair (the
// Van der Waals terms are not cut there); a list built to the cut-off under the lock holds the
// pairs of the cut-off terms, and both give their energy and forces.
TEST_F(List_terms, a_list_to_the_cut_off_gives_the_cut_off_terms_in_a_periodic_cell) {
  std::unique_ptr<QV::Model> m = new_model("L6");
  build_mixture(*m);
  m->kit().boundary_conditions().use_model_box();
  ASSERT_TRUE(m->kit().boundary_conditions().box().set_lengths(13, 14, 15));
  QV::Yakub_Ronchi_interactions plain(*m);
  const double expected = plain.energy();
  plain.compute();
  const std::vector<double> expected_forces = kit_forces(*m, total);
  QV::List_interactions lists(*m);
  lists.set_locked(true);
  lists.make_own_list(0);
  const double on = lists.energy();
  lists.forces();
  lists.set_locked(false);
  EXPECT_NEAR(on, expected, 1e-5 * std::fabs(expected));
  EXPECT_LT(relative_error(kit_forces(*m, total), expected_forces), 1e-5);
  // No term reaches beyond the cut-off: a list with a wide skin, and the unlocked evaluation
  // with lists of its own, give the same cut-off energy and forces.
  lists.set_locked(true);
  lists.make_own_list(4);
  lists.forces();
  lists.set_locked(false);
  EXPECT_LT(relative_error(kit_forces(*m, total), expected_forces), 1e-5);
  EXPECT_NEAR(lists.energy(), expected, 1e-5 * std::fabs(expected));
}

TEST_F(List_terms, short_and_long_forces_sum_to_the_full_force_and_the_switch_is_a_smooth_step) {
  std::unique_ptr<QV::Model> m = new_model("L");
  build_mixture(*m);
  QV::List_interactions lists(*m);
  lists.set_locked(true);
  lists.make_own_list(1000000);
  lists.forces();
  std::vector<double> full;
  for (int i = 0; i < m->atom_count(); ++i) {
    const QV::Cache_vector& f = lists.records()[i].force;
    full.insert(full.end(), {f.x, f.y, f.z});
  }
  lists.add_short_force();
  std::vector<double> sum;
  for (int i = 0; i < m->atom_count(); ++i) {
    const QV::Cache_vector& f = lists.records()[i].force;
    sum.insert(sum.end(), {f.x, f.y, f.z});
  }
  lists.add_long_force(lists.own_list());
  for (int i = 0; i < m->atom_count(); ++i) {
    const QV::Atom_cache_record& r = lists.records()[i];
    EXPECT_EQ(r.force.x, 0.0);  // the long force touches the partial force only
    sum[3 * i] += r.multiple_time_step_force.x;
    sum[3 * i + 1] += r.multiple_time_step_force.y;
    sum[3 * i + 2] += r.multiple_time_step_force.z;
  }
  EXPECT_LT(relative_error(sum, full), 1e-12);
  lists.set_locked(false);

  // Two atoms: full force at 4 A, none at 8.1 A, half where s^2 is midway between 4.5^2 and 8^2,
  // and inside the window the smooth step 1 - 3p^2 + 2p^3 of p = (s^2 - 4.5^2)/(8^2 - 4.5^2):
  // 0.84375 at p = 1/4, where a linear ramp would give 0.75.
  const auto at = [](double p) {
    return std::sqrt(4.5 * 4.5 + p * (8.0 * 8.0 - 4.5 * 4.5) - QV::List_interactions::softening);
  };
  const double mid = at(0.5), quarter = at(0.25);
  for (const double r : {4.0, quarter, mid, 8.1}) {
    std::unique_ptr<QV::Model> pair = new_model("L");
    build(*pair, {{"C", CT, 0.5, 0, 0, 0}, {"O", O, -0.4, r, 0, 0}}, {});
    QV::List_interactions two(*pair);
    two.set_locked(true);
    QV::Pair_list all;
    two.make_list(all, 1000000);
    two.add_long_force(all);
    const double unswitched = two.records()[0].multiple_time_step_force.x;
    QV::Switching_list near;
    two.make_long_list(near, 10, all);
    ASSERT_EQ(near.count(), 1);
    two.add_switching_force(8, 3.5, near);
    const double factor = two.records()[0].multiple_time_step_force.x / unswitched;
    EXPECT_NEAR(factor, r == 4.0 ? 1.0 : r == quarter ? 0.84375 : r == mid ? 0.5 : 0.0, 1e-12) << r;
    EXPECT_EQ(two.records()[1].force.x, 0.0);
    two.set_locked(false);
  }
}

// A switching list takes an atom's pairs a block of the source at a time, so a free place may
// stand between two of its pairs: the pairs after it count all the same. Atom 0 has one near
// partner in its first block of 64 and two in its second; the others lie far away.
TEST_F(List_terms, a_free_place_between_the_pairs_of_a_switching_list_leaves_out_no_pair) {
  std::vector<Test_atom> atoms{{"C", CT, 0.3, 0, 0, 0}, {"O", O, -0.4, 2, 0, 0}};
  for (int k = 2; k < 65; ++k) atoms.push_back({"C", CT, 0.1, 100 + 2.0 * k, 0, 0});
  atoms.push_back({"N", N, -0.2, 0, 2, 0});
  atoms.push_back({"O", O, 0.25, 0, -2.5, 0.5});
  const int near_atoms[] = {0, 1, 65, 66};
  std::unique_ptr<QV::Model> m = new_model("L");
  build(*m, atoms, {});
  QV::List_interactions lists(*m);
  lists.set_locked(true);
  QV::Pair_list all;
  lists.make_list(all, 1000000);
  QV::Switching_list near;
  lists.make_long_list(near, 10, all);
  ASSERT_GE(near.count(), 2);
  ASSERT_EQ(near.begin()[0].atom, 0);
  ASSERT_EQ(near.begin()[1].atom, 0);
  ASSERT_EQ(near.begin()[0].entries[0].partner, 1);
  ASSERT_GE(near.begin()[0].entries[1].partner, m->atom_count());  // the free place
  lists.add_switching_force(100, 50, near);  // no pair is switched below 50 A

  // The four near atoms alone, with every pair of them in one list.
  std::vector<Test_atom> four;
  for (const int i : near_atoms) four.push_back(atoms[i]);
  std::unique_ptr<QV::Model> alone = new_model("L");
  build(*alone, four, {});
  QV::List_interactions reference(*alone);
  reference.set_locked(true);
  QV::Pair_list pairs;
  reference.make_list(pairs, 1000000);
  reference.add_long_force(pairs);
  std::vector<double> got, expected;
  for (int k = 0; k < 4; ++k) {
    const QV::Cache_vector &f = lists.records()[near_atoms[k]].multiple_time_step_force,
                           &g = reference.records()[k].multiple_time_step_force;
    got.insert(got.end(), {f.x, f.y, f.z});
    expected.insert(expected.end(), {g.x, g.y, g.z});
  }
  EXPECT_LT(relative_error(got, expected), 1e-12);
  lists.set_locked(false);
  reference.set_locked(false);
}

// The bonded forces from the lists equal, part by part, those of the per-atom and per-bond terms
// that the lists replace; each is counted once.
TEST_F(List_terms, bonded_forces_from_the_lists_equal_the_conventional_ones_part_by_part) {
  std::unique_ptr<QV::Model> m = new_model("L");
  build_mixture(*m);
  QV::List_interactions lists(*m);
  using Part = const QV::Vector_3D_impl& (*)(QV::Atom_kit&);
  const Part parts[] = {[](QV::Atom_kit& k) -> const QV::Vector_3D_impl& { return k.stretch_force(); },
                        [](QV::Atom_kit& k) -> const QV::Vector_3D_impl& { return k.angle_force(); },
                        [](QV::Atom_kit& k) -> const QV::Vector_3D_impl& { return k.torsion_force(); },
                        [](QV::Atom_kit& k) -> const QV::Vector_3D_impl& { return k.improper_force(); }};
  lists.compute();
  std::vector<std::vector<double>> on;
  for (Part p : parts) on.push_back(kit_forces(*m, p));
  QV::use_pair_lists = false;
  lists.compute();
  for (int k = 0; k < 4; ++k) {
    const std::vector<double> off = kit_forces(*m, parts[k]);
    EXPECT_GT(*std::max_element(off.begin(), off.end()), 0.01) << k;
    EXPECT_LT(relative_error(on[k], off), 1e-12) << k;
  }
}

TEST_F(List_terms, start_lists_water_oxygens_angles_torsion_terms_and_1_4_pairs) {
  std::unique_ptr<QV::Model> m = new_model("L");
  build_mixture(*m);
  QV::List_interactions lists(*m);
  QV::use_pair_lists = false;
  lists.start();  // the bonded lists whatever the switch, the own list not
  EXPECT_FALSE(lists.locked());
  EXPECT_EQ(lists.own_list().count(), 0);
  ASSERT_EQ(lists.water_oxygen_list().size(), 1u);
  EXPECT_EQ(lists.water_oxygen_list()[0], 12);
  // Methylacetamide: C1 and C2 six angles each, C and N three; the water oxygen none.
  EXPECT_EQ(lists.angle_list().size(), 18u);
  for (const QV::Angle_record& a : lists.angle_list()) {
    EXPECT_NE(a.vertex, 12);
    EXPECT_GT(a.k, 0);
  }
  // 1-4 pairs, each once, lower index first: H1-3 to O and N (6), C1 to H and C2 (2), O to H and
  // C2 (2), C and H to H9-11 (6).
  std::set<std::pair<int, int>> pairs;
  for (const QV::Pair_14_record& p : lists.pair_14_list()) {
    EXPECT_LT(p.first, p.second);
    EXPECT_TRUE(pairs.insert({p.first, p.second}).second);
  }
  EXPECT_EQ(pairs.size(), 16u);
  EXPECT_TRUE(pairs.count({1, 5}) && pairs.count({0, 7}) && pairs.count({4, 9}) && pairs.count({5, 8}));
  // Torsion terms of positive barrier only: HC-CT-N-H has barrier 0.
  for (const QV::Torsion_record& t : lists.torsion_list()) EXPECT_GE(t.barrier, 1e-7);
  EXPECT_FALSE(lists.torsion_list().empty());

  // Ad hoc: an angle without parameters gets k 30 and 125 degrees.
  std::unique_ptr<QV::Model> odd = new_model("L");
  build(*odd, {{"O", O, 0, 0, 0, 0}, {"H", H, 0, 1, 0, 0}, {"H", H, 0, 0, 1, 0}}, {{0, 1}, {0, 2}});
  QV::List_interactions bent(*odd);
  const bool was = QV::ad_hoc;
  QV::ad_hoc = true;
  bent.start();
  QV::ad_hoc = was;
  ASSERT_EQ(bent.angle_list().size(), 1u);
  EXPECT_EQ(bent.angle_list()[0].k, 30.0);
  EXPECT_NEAR(bent.angle_list()[0].theta0 * 180 / 3.141592653589793, 125.0, 1e-12);
}

// A straight angle has no direction to bend in: no angle force, no NaN.
TEST_F(List_terms, a_straight_angle_adds_no_force) {
  std::unique_ptr<QV::Model> m = new_model("L");
  build(*m, {{"H", HC, 0, -1.09, 0, 0}, {"C", CT, 0, 0, 0, 0}, {"H", HC, 0, 1.09, 0, 0}}, {{0, 1}, {1, 2}});
  QV::List_interactions lists(*m);
  lists.compute();
  ASSERT_EQ(lists.angle_list().size(), 1u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m->atom(i).kit().angle_force().x(), 0.0);
}

// Lists made for one topology are not used for another: deleting atoms and evaluating again
// gives the forces of the model as it is.
TEST_F(List_terms, bonded_lists_follow_a_changed_model) {
  std::unique_ptr<QV::Model> m = new_model("L");
  build_mixture(*m);
  QV::List_interactions lists(*m);
  lists.compute();
  const std::size_t angles = lists.angle_list().size();
  m->remove_atom(m->atom(1));
  m->remove_atom(m->atom(0));
  lists.forces();
  EXPECT_LT(lists.angle_list().size(), angles);
  EXPECT_LT(relative_error(kit_forces(*m, total), numeric_forces(*m, [&] { return lists.energy(); })), 1e-6);
}

bool same_coefficients(const QV::Pair_coefficient_table& a, const QV::Pair_coefficient_table& b) {
  const auto same = [](const QV::Pair_coefficients& x, const QV::Pair_coefficients& y) {
    return x.a == y.a && x.c6 == y.c6 && x.b == y.b;
  };
  return a.classes == b.classes && a.class_of == b.class_of &&
         std::equal(a.pairs.begin(), a.pairs.end(), b.pairs.begin(), b.pairs.end(), same) &&
         a.induction2 == b.induction2 && a.polarizability == b.polarizability && a.limit2 == b.limit2;
}

// The cell grid finds the pairs that testing all of them finds, in the same order: in vacuum, in
// a periodic cell where many pairs reach across the cell's faces, and in cells so small for the
// reach that a neighbour cell is near on both sides (searched once); and in a cell turned with
// its atoms, whose grid lies along the cell.
TEST_F(List_terms, the_cell_grid_lists_the_same_pairs_as_the_all_pairs_search) {
  struct Case {
    double edge;  // 0: vacuum
    double skin;
    bool turned;
  };
  for (const Case c : {Case{0.0, 1.0, false}, Case{36.0, 1.0, false}, Case{36.0, 6.0, false}, Case{17.0, 1.0, false},
                       Case{36.0, 1.0, true}}) {
    std::unique_ptr<QV::Model> m = new_model("L6");
    std::mt19937 random(7);
    const double side = c.edge > 0 ? c.edge : 36.0;
    std::uniform_real_distribution<double> place(0.0, side);
    for (int k = 0; k < (c.edge == 17.0 ? 60 : 400); ++k) {
      const double x = place(random), y = place(random), z = place(random);
      build(*m, {{"O", OW, -0.8, x, y, z}, {"H", HW, 0.4, x + 0.96, y, z}, {"H", HW, 0.4, x - 0.24, y + 0.93, z}},
            {{0, 1}, {0, 2}});
    }
    if (c.edge > 0) {
      m->kit().boundary_conditions().use_model_box();
      ASSERT_TRUE(m->kit().boundary_conditions().box().set_lengths(c.edge, c.edge, c.edge));
    }
    if (c.turned) turn(*m, true);
    QV::List_interactions lists(*m);
    QV::Pair_list by_grid, by_pairs;
    lists.pair_search = QV::List_interactions::Pair_search::cell_grid;
    lists.make_list(by_grid, c.skin);
    ASSERT_TRUE(lists.used_cell_grid()) << c.edge;
    lists.pair_search = QV::List_interactions::Pair_search::all_pairs;
    lists.make_list(by_pairs, c.skin);
    EXPECT_FALSE(lists.used_cell_grid());
    ASSERT_EQ(by_grid.count(), by_pairs.count()) << c.edge;
    ASSERT_TRUE(same_coefficients(by_grid.coefficients(), by_pairs.coefficients()));
    const double reach = 6 + c.skin;
    int entries = 0, across = 0;
    for (int b = 0; b < by_grid.count(); ++b) {
      const QV::Pair_block& g = by_grid.block(b);
      const QV::Pair_block& p = by_pairs.block(b);
      ASSERT_EQ(g.atom, p.atom);
      for (int e = 0; e < QV::Pair_block::size; ++e) {
        ASSERT_EQ(g.entries[e].partner, p.entries[e].partner) << c.edge << " " << b << " " << e;
        if (g.entries[e].partner >= m->atom_count()) continue;
        ++entries;
        const QV::Atom& i = m->atom(g.atom);
        const QV::Atom& j = m->atom(g.entries[e].partner);
        // Listed, yet further apart than the reach: the pair lies across a face of the cell.
        if (i.position().distance(j.position()) > reach) ++across;
      }
    }
    EXPECT_GT(entries, 1000) << c.edge;
    if (c.edge > 0)
      EXPECT_GT(across, 100) << c.edge;
    else
      EXPECT_EQ(across, 0);
  }
}

// Every atom moved in a random direction by a distance up to `most`.
void shake(QV::Model& m, double most, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> direction(0, 1);
  std::uniform_real_distribution<double> length(0, most);
  for (int i = 0; i < m.atom_count(); ++i) {
    const double x = direction(random), y = direction(random), z = direction(random);
    const double s = length(random) / std::sqrt(x * x + y * y + z * z);
    QV::Atom& a = m.atom(i);
    a.set_position(a.x() + s * x, a.y() + s * y, a.z() + s * z);
  }
}

bool same_list(const QV::Pair_list& a, const QV::Pair_list& b) {
  if (a.count() != b.count()) return false;
  for (int k = 0; k < a.count(); ++k) {
    if (a.block(k).atom != b.block(k).atom) return false;
    for (int e = 0; e < QV::Pair_block::size; ++e) {
      const QV::Pair_entry &x = a.block(k).entries[e], &y = b.block(k).entries[e];
      if (x.partner != y.partner) return false;
    }
  }
  return same_coefficients(a.coefficients(), b.coefficients());
}

// Outside a run the energy and forces keep their pair list while no atom has moved more than
// half its skin, and give what a fresh list gives (to the last bit: the pairs beyond the cut-off
// add exact zeros); a move of more than half the skin makes a new list.
TEST_F(List_terms, a_kept_list_gives_the_energy_and_forces_of_a_fresh_one) {
  const double half = 0.5 * QV::List_interactions::kept_list_skin;
  for (const unsigned seed : {1u, 2u, 3u}) {
    std::unique_ptr<QV::Model> m = random_waters("L", seed);
    QV::List_interactions kept(*m);
    kept.energy();
    kept.compute();
    const QV::Pair_list made = kept.own_list();
    shake(*m, 0.999 * half, seed);
    const double e = kept.energy();
    kept.compute();
    const std::vector<double> f = kit_forces(*m, total);
    EXPECT_TRUE(same_list(kept.own_list(), made)) << seed << ": the list was made anew";
    QV::List_interactions fresh(*m);
    EXPECT_EQ(fresh.energy(), e) << seed;
    fresh.compute();
    EXPECT_EQ(kit_forces(*m, total), f) << seed;
    EXPECT_FALSE(same_list(fresh.own_list(), made)) << seed << ": the moves changed no pair";

    // One atom further than half the skin from where the list was made (the shake moved it less
    // than half): a new list, the one a fresh evaluation makes.
    QV::Atom& a = m->atom(static_cast<int>(seed) * 7);
    a.set_position(a.x() + 2 * half, a.y(), a.z());
    const double moved = kept.energy();
    QV::List_interactions again(*m);
    EXPECT_EQ(again.energy(), moved) << seed;
    EXPECT_TRUE(same_list(kept.own_list(), again.own_list())) << seed;
  }
}

// The loops over every atom of an evaluation (the records, the cell grid, the pair list and its
// sums, the positions and forces written back) call the busy clock once a block of atoms, where a
// window lets its events run: on a large model no loop holds the window for long, and none pays a
// call per atom. Each route calls it at least once a block in each of its loops over the atoms,
// and far less often than once an atom.
TEST_F(List_terms, each_loop_over_the_atoms_calls_the_busy_clock_once_a_block) {
  std::unique_ptr<QV::Model> m = random_waters("L", 7, 1500, 40);
  const int n = m->atom_count();
  const int blocks = n / QV::User::clock_block;
  ASSERT_GE(blocks, 4);
  QV::Bond_group_cache cache(m.get(), *m);
  QV::List_interactions lists(*m);
  QV::Cell_grid grid;
  QV::Pair_cut_offs cut{};
  cut.pair2 = 100;
  struct Route {
    const char* name;
    std::function<void()> run;
    int loops;  // over the atoms, each calling the clock
  };
  const Route routes[] = {
      {"the records made", [&] { cache.rebuild(); }, 3},
      {"the positions written back", [&] { cache.store_positions(); }, 1},
      {"the forces written back", [&] { cache.store_forces(); }, 1},
      {"the records emptied", [&] { cache.empty_records(); }, 1},
      {"the cell grid",
       [&] {
         cache.rebuild();
         user.clocks = 0;
         ASSERT_TRUE(grid.build(cache.records().data(), n, cut, 10, true));
         cache.empty_records();
       },
       5},
      {"a pair list made", [&] { lists.make_own_list(1.0); }, 6},
      {"the energy", [&] { lists.energy(); }, 4},
      {"the forces", [&] { lists.compute(); }, 4},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    user.clocks = 0;
    route.run();
    EXPECT_GE(user.clocks, route.loops * blocks);
    EXPECT_LT(user.clocks, n / 8);
  }
}

// The first list of a model, in a periodic cell or in vacuum, is made in room taken before its
// search: a list that outgrew its room would be copied whole, with no busy-clock call, which on
// a large model holds the window's events for a good part of a second. Each route to a first
// list: one made on its own, the forces' own list, and a caller's list (an MD subject's).
TEST_F(List_terms, the_first_list_is_made_without_moving_its_blocks) {
  for (const bool periodic : {true, false}) {
    std::unique_ptr<QV::Model> m = random_waters("L", 3, 1500, 40);
    if (!periodic) m->kit().boundary_conditions().set_type("Vacuum");
    struct Route {
      const char* name;
      std::function<const QV::Pair_list&(QV::List_interactions&, QV::Pair_list&)> list;
      std::function<void(QV::List_interactions&, QV::Pair_list&)> make;
    };
    const Route routes[] = {
        {"a list made", [](QV::List_interactions& l, QV::Pair_list&) -> const QV::Pair_list& { return l.own_list(); },
         [](QV::List_interactions& l, QV::Pair_list&) { l.make_own_list(1.0); }},
        {"the forces", [](QV::List_interactions& l, QV::Pair_list&) -> const QV::Pair_list& { return l.own_list(); },
         [](QV::List_interactions& l, QV::Pair_list&) { l.compute(); }},
        {"a caller's list", [](QV::List_interactions&, QV::Pair_list& own) -> const QV::Pair_list& { return own; },
         [](QV::List_interactions& l, QV::Pair_list& own) { l.make_list(own, 1.0); }},
    };
    for (const Route& route : routes) {
      SCOPED_TRACE(std::string(periodic ? "periodic, " : "vacuum, ") + route.name);
      QV::List_interactions lists(*m);
      QV::Pair_list callers;
      const QV::Pair_list& list = route.list(lists, callers);
      const QV::Pair_block* seen = nullptr;
      int moves = 0, looks = 0;
      user.on_clock = [&] {
        if (list.count() == 0) return;
        ++looks;
        if (seen && list.begin() != seen) ++moves;
        seen = list.begin();
      };
      route.make(lists, callers);
      user.on_clock = nullptr;
      // 4 500 atoms of about 300 later partners each fill some 20 000 blocks, past many doublings.
      ASSERT_GT(list.count(), 8 * QV::User::clock_block);
      EXPECT_GE(looks, 3);
      EXPECT_EQ(moves, 0);
      EXPECT_EQ(list.begin(), seen);
    }
  }
}

// A Stop asked from the events that run at any busy-clock call of an energy or force evaluation
// (the marking's records, the grid, the pair list, the sums) ends the evaluation there: the Stop
// comes out and nothing is reported as a failure. One asked while the busy mark is let go (the
// forces written back) comes out at the next clock call. The model's interactions then give the
// energy and forces of a fresh evaluation, whatever was half made.
TEST_F(List_terms, a_stop_at_any_clock_call_ends_the_evaluation_and_the_next_is_whole) {
  std::unique_ptr<QV::Model> m = random_waters("L", 7, 1500, 40);
  QV::Composite_interaction& terms = m->kit().interactions();
  terms.set_member(new QV::List_interactions(*m));
  const double energy = terms.energy();
  terms.compute();
  const std::vector<double> forces = kit_forces(*m, total);
  for (const bool forces_asked : {false, true}) {
    SCOPED_TRACE(forces_asked ? "forces" : "energy");
    user.clocks = 0;
    forces_asked ? terms.compute() : void(terms.energy());
    const int clocks = user.clocks;
    ASSERT_GE(clocks, 20);
    int inside_count = 0;
    for (int k = 1; k <= clocks; ++k) {
      user.reports.clear();
      user.clocks = 0;
      user.on_clock = [&] {
        if (user.clocks == k) QV::Interruption::ask();
      };
      bool stopped = false, inside = true;
      {
        const QV::Interruption::Run run;
        try {
          forces_asked ? terms.compute() : void(terms.energy());
          inside = false;
          user.on_clock = nullptr;
          QV::User::instance().clock();
        } catch (const QV::Interruption::Asked&) {
          stopped = true;
        }
      }
      user.on_clock = nullptr;
      EXPECT_TRUE(stopped) << "clock call " << k;
      inside_count += inside;
      EXPECT_TRUE(user.reports.empty()) << "clock call " << k << ": " << user.reports.front();
      EXPECT_FALSE(terms.locked()) << "clock call " << k;
      EXPECT_EQ(terms.energy(), energy) << "clock call " << k;
      terms.compute();
      EXPECT_EQ(kit_forces(*m, total), forces) << "clock call " << k;
    }
    EXPECT_GT(inside_count, clocks / 2);
  }
  // A Stop asked outside a stoppable run ends nothing.
  user.clocks = 0;
  user.on_clock = [&] { QV::Interruption::ask(); };
  EXPECT_EQ(terms.energy(), energy);
  user.on_clock = nullptr;
}

// A command's energy and forces, each under its own busy mark, and those of the steps of a
// minimiser, keep one pair list between them, and give what fresh evaluations give.
TEST_F(List_terms, the_energy_and_the_forces_of_commands_keep_one_list_between_them) {
  std::unique_ptr<QV::Model> m = random_waters("L", 5);
  QV::List_interactions* lists = new QV::List_interactions(*m);
  QV::Composite_interaction& terms = m->kit().interactions();
  terms.set_member(lists);
  for (int move = 0; move < 3; ++move) {
    if (move > 0) shake(*m, 0.2 * QV::List_interactions::kept_list_skin, 10 + move);
    const double e = terms.energy();
    terms.compute();
    const std::vector<double> f = kit_forces(*m, total);
    EXPECT_EQ(terms.energy(), e) << move;
    EXPECT_EQ(lists->list_builds(), 1u) << move;
    QV::List_interactions fresh(*m);
    EXPECT_EQ(fresh.energy(), e) << move;
    fresh.compute();
    EXPECT_EQ(kit_forces(*m, total), f) << move;
  }
}

// A list made with warnings (an atom without a type) is kept all the same, and tells them again
// at every evaluation, as a fresh list would.
TEST_F(List_terms, a_kept_list_warns_again_of_what_its_making_warned_of) {
  std::unique_ptr<QV::Model> m = random_waters("L", 4);
  m->atom(5).kit().set_mot_type_index(0);
  const bool was = QV::ad_hoc;
  QV::ad_hoc = false;
  QV::List_interactions kept(*m);
  user.reports.clear();
  kept.energy();
  const std::vector<std::string> first = user.reports;
  const QV::Pair_list made = kept.own_list();
  ASSERT_FALSE(first.empty());
  shake(*m, 0.499 * QV::List_interactions::kept_list_skin, 4);
  for (int k = 0; k < 2; ++k) {
    user.reports.clear();
    kept.energy();
    EXPECT_EQ(user.reports, first) << k;
  }
  EXPECT_TRUE(same_list(kept.own_list(), made));
  QV::ad_hoc = was;
}

// What a list holds besides places: the bonds (exclusions), the atoms, their types, the force
// field's pairs, the periodic cell, the induction quantities. A change of any of them makes the
// kept list go; the energy and forces are then those of a fresh list.
TEST_F(List_terms, a_kept_list_goes_when_what_it_was_made_from_changes) {
  struct Change {
    const char* what;
    std::function<void(QV::Model&)> apply;
  };
  const std::vector<Change> changes = {
      {"a bond between two waters", [](QV::Model& m) {
         QV::Default_builder builder;
         builder.add_bond(m, m.atom(0), m.atom(nearest_oxygen(m, 0)), QV::Order::Single);
       }},
      {"an atom added", [](QV::Model& m) {
         build(m, {{"O", OW, -0.8, m.atom(0).x() + 2.8, m.atom(0).y(), m.atom(0).z()}}, {});
       }},
      {"an atom's type", [](QV::Model& m) { m.atom(1).kit().set_mot_type_index(CT); }},
      {"a pair of the force field", [](QV::Model& m) {
         QV::Force_field& f = m.kit().replica().force_field();
         QV::Van_der_Waals_pair p = f.pair_table[OW][OW];
         p.a *= 1.5;
         f.pair_table.set_both(OW, OW, p);
       }},
      {"the cell", [](QV::Model& m) { m.kit().boundary_conditions().box().set_lengths(30.2, 30, 30); }},
      {"the cell turned, the atoms still", [](QV::Model& m) { turn(m, false); }},
      {"an induction quantity", [](QV::Model& m) { m.atom(3).kit().set_induction_quantity(0.4); }},
  };
  for (const Change& c : changes) {
    std::unique_ptr<QV::Model> m = random_waters("L", 5);
    QV::List_interactions kept(*m);
    kept.energy();
    kept.compute();
    c.apply(*m);
    const double e = kept.energy();
    kept.compute();
    const std::vector<double> f = kit_forces(*m, total);
    QV::List_interactions fresh(*m);
    EXPECT_EQ(fresh.energy(), e) << c.what;
    fresh.compute();
    EXPECT_EQ(kit_forces(*m, total), f) << c.what;
  }
}

// The forces' pass over the pairs computes their energy on the way; an energy asked afterwards
// takes it only while nothing it depends on has changed, and is always a fresh evaluation's.
TEST_F(List_terms, the_energy_after_the_forces_is_a_fresh_evaluations_whatever_changed_between) {
  struct Change {
    const char* what;
    std::function<void(QV::Model&)> apply;
  };
  const std::vector<Change> changes = {
      {"nothing", [](QV::Model&) {}},
      {"a charge", [](QV::Model& m) { m.atom(4).set_charge(0.3); }},
      {"an atom moved within the skin", [](QV::Model& m) {
         QV::Atom& a = m.atom(7);
         a.set_position(a.x() + 0.01, a.y(), a.z());
       }},
      {"the dielectric", [](QV::Model& m) { m.kit().replica().force_field().dielectric = 4; }},
      {"an induction quantity", [](QV::Model& m) { m.atom(3).kit().set_induction_quantity(0.4); }},
      {"the cell", [](QV::Model& m) { m.kit().boundary_conditions().box().set_lengths(30.2, 30, 30); }},
      {"a bond between two waters", [](QV::Model& m) {
         QV::Default_builder builder;
         builder.add_bond(m, m.atom(0), m.atom(nearest_oxygen(m, 0)), QV::Order::Single);
         m.detect_molecules();
       }},
  };
  for (const Change& c : changes) {
    std::unique_ptr<QV::Model> m = random_waters("L", 6);
    QV::List_interactions kept(*m);
    kept.compute();
    c.apply(*m);
    const double e = kept.energy();
    const double inter = kept.intermolecular_energy();
    QV::List_interactions fresh(*m);
    EXPECT_EQ(fresh.energy(), e) << c.what;
    EXPECT_EQ(fresh.intermolecular_energy(), inter) << c.what;
  }
}

// The rows run eight pairs at a time with AVX-512 where the processor has it, four with AVX2,
// else a portable build: the first two give the same bits, the portable build the same energies,
// forces and virial to rounding, for every kind of pass.
TEST_F(List_terms, the_rows_of_every_processor_give_the_same_terms) {
  struct Result {
    double energy, van_der_Waals, electrostatic, induction, inter, virial;
    std::vector<double> forces, long_forces;
  };
  const auto evaluate = [&](QV::Model& m) {
    Result r;
    QV::List_interactions lists(m);
    r.energy = lists.energy();
    r.van_der_Waals = lists.van_der_Waals_energy();
    r.electrostatic = lists.electrostatic_energy();
    r.induction = lists.induction_energy();
    r.inter = lists.intermolecular_energy();
    lists.compute();
    r.virial = lists.virial();
    r.forces = kit_forces(m, total);
    lists.set_locked(true);
    QV::Pair_list all;
    lists.make_list(all, 2);
    lists.add_long_force(all);
    QV::Switching_list near;
    lists.make_long_list(near, 7, all);
    lists.add_switching_force(6, 2, near);
    for (const QV::Atom_cache_record& a : lists.records())
      r.long_forces.insert(r.long_forces.end(), {a.multiple_time_step_force.x, a.multiple_time_step_force.y,
                                                 a.multiple_time_step_force.z});
    lists.set_locked(false);
    return r;
  };
  for (const double edge : {0.0, 13.0}) {
    std::unique_ptr<QV::Model> m = mixture(edge);
    const Result vector = evaluate(*m);
    QV::list_kernels::use_avx512 = false;
    const Result four = evaluate(*m);
    QV::list_kernels::use_avx512 = true;
    QV::list_kernels::use_avx2 = false;
    const Result portable = evaluate(*m);
    QV::list_kernels::use_avx2 = true;
    // Eight pairs at a time or four: the same operations, the same bits.
    EXPECT_EQ(vector.energy, four.energy) << edge;
    EXPECT_EQ(vector.van_der_Waals, four.van_der_Waals) << edge;
    EXPECT_EQ(vector.electrostatic, four.electrostatic) << edge;
    EXPECT_EQ(vector.induction, four.induction) << edge;
    EXPECT_EQ(vector.inter, four.inter) << edge;
    EXPECT_EQ(vector.virial, four.virial) << edge;
    EXPECT_EQ(vector.forces, four.forces) << edge;
    EXPECT_EQ(vector.long_forces, four.long_forces) << edge;
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b)); };
    EXPECT_PRED2(near, vector.energy, portable.energy) << edge;
    EXPECT_PRED2(near, vector.van_der_Waals, portable.van_der_Waals) << edge;
    EXPECT_PRED2(near, vector.electrostatic, portable.electrostatic) << edge;
    EXPECT_PRED2(near, vector.induction, portable.induction) << edge;
    EXPECT_PRED2(near, vector.inter, portable.inter) << edge;
    EXPECT_PRED2(near, vector.virial, portable.virial) << edge;
    EXPECT_LT(relative_error(vector.forces, portable.forces), 1e-12) << edge;
    EXPECT_LT(relative_error(vector.long_forces, portable.long_forces), 1e-12) << edge;
    if (edge == 0) {
      EXPECT_LT(vector.induction, 0.0);
    }
  }
}

TEST_F(List_terms, an_atom_with_65_partners_owns_two_blocks_and_excluded_neighbours_none) {
  std::unique_ptr<QV::Model> m = new_model("L");
  std::vector<Test_atom> atoms;
  for (int i = 0; i < 66; ++i) atoms.push_back({"C", CT, 0, 2.0 * (i % 6), 2.0 * ((i / 6) % 6), 2.0 * (i / 36)});
  build(*m, atoms, {});
  QV::List_interactions lists(*m);
  QV::Pair_list list;
  lists.make_list(list, 1000000);
  ASSERT_GE(list.count(), 2);
  EXPECT_EQ(list.block(0).atom, 0);
  EXPECT_EQ(list.block(1).atom, 0);
  EXPECT_EQ(list.block(1).entries[0].partner, 65);
  EXPECT_EQ(list.block(1).entries[1].partner, 66 + 2);  // the last spare record
  EXPECT_EQ(list.block(1).entries[63].partner, 66 + 2);
  EXPECT_TRUE(list.coefficients().pairs_with(65));
  EXPECT_FALSE(list.coefficients().pairs_with(66 + 2));
  EXPECT_EQ(list.block(2).atom, 1);

  // A chain of four and an atom beyond the cut-off: every pair within reach is excluded.
  std::unique_ptr<QV::Model> chain = new_model("L");
  build(*chain, {{"C", CT, 0, 0, 0, 0}, {"C", CT, 0, 1.5, 0, 0}, {"C", CT, 0, 2, 1.4, 0}, {"C", CT, 0, 3.5, 1.4, 0}, {"O", O, 0, 30, 0, 0}},
        {{0, 1}, {1, 2}, {2, 3}});
  QV::List_interactions bonded(*chain);
  QV::Pair_list own;
  bonded.make_list(own, 0.0);
  EXPECT_EQ(own.count(), 0);
  bonded.make_list(own, 100.0);
  EXPECT_EQ(own.count(), 4);  // the far atom is now a partner of each of the four
  QV::use_pair_lists = false;
  QV::Pair_list untouched;
  bonded.make_list(untouched, 1000000);
  EXPECT_EQ(untouched.count(), 0);
}

}  // namespace
