#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom/Point_3D.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Atom_groups/Atom_grid.h"
#include "Atom_groups/Bond_detector.h"
#include "support/Bonded_atoms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using QV::Atom;
using QV::Bond_detector;
using Pairs = std::vector<std::pair<int, int>>;

namespace {

Pairs pairs_of(const Bond_detector::Findings& f) {
  Pairs p;
  for (const Bond_detector::Pair& b : f.bonds) p.emplace_back(b.first, b.second);
  return p;
}

double rmin_of(const Atom& a, const Atom& b) {
  return 0.7 * (b.element().covalent_radius() + a.element().covalent_radius());
}

double rmax_of(const Atom& a, const Atom& b) {
  return std::min(0.8 * (b.element().van_der_Waals_radius() + a.element().van_der_Waals_radius()),
                  1.2 * (b.element().covalent_radius() + a.element().covalent_radius()));
}

// The detection told step by step, as slow and plain as can be: for every atom A in group order,
// every other atom B of the grid's near group of A (radius 2.5), in its order; a pair is judged
// at its first meeting only (a bond made then also stops a second one at the second meeting).
Bond_detector::Findings stepwise_detection(QV::Atom_group& group) {
  Bond_detector::Findings f;
  if (group.atom_count() == 0) return f;
  QV::Atom_grid grid(group, 2.7);
  std::map<const Atom*, int> index;
  for (int a = 0; a < group.atom_count(); ++a) index[&group.atom(a)] = a;
  std::set<std::pair<const Atom*, const Atom*>> met;
  for (int a = 0; a < group.atom_count(); ++a) {
    const Atom& A = group.atom(a);
    QV::Atom_grid::Near near(grid, A.position(), 2.5);
    for (int m = 0; m < near.atom_count(); ++m) {
      const Atom& B = near.atom(m);
      if (&B == &A || met.count({&B, &A})) continue;
      met.insert({&A, &B});
      const double rmin = rmin_of(A, B), rmax = rmax_of(A, B);
      const double d2 = A.position().squared_distance(B.position());
      if (d2 < rmin * rmin)
        f.too_close.push_back(Bond_detector::Close_pair{Bond_detector::Pair{a, index[&B]}, std::sqrt(d2), rmin});
      else if (d2 < rmax * rmax && A.is_not_bound_to(B))
        f.bonds.push_back(Bond_detector::Pair{a, index[&B]});
    }
  }
  return f;
}

// Every pair of the group, the earlier atom first, that is within its bonding limit, not too
// close and not bound yet: sorted.
Pairs all_pairs_to_bond(QV::Atom_group& group) {
  Pairs p;
  for (int a = 0; a < group.atom_count(); ++a)
    for (int b = a + 1; b < group.atom_count(); ++b) {
      const Atom &A = group.atom(a), &B = group.atom(b);
      const double d2 = A.position().squared_distance(B.position());
      const double rmin = rmin_of(A, B), rmax = rmax_of(A, B);
      if (d2 >= rmin * rmin && d2 < rmax * rmax && !A.is_bound_to(B)) p.emplace_back(a, b);
    }
  return p;
}

// Every pair of the group, the earlier atom first, nearer than its minimum distance: sorted.
Pairs all_pairs_too_close(QV::Atom_group& group) {
  Pairs p;
  for (int a = 0; a < group.atom_count(); ++a)
    for (int b = a + 1; b < group.atom_count(); ++b) {
      const Atom &A = group.atom(a), &B = group.atom(b);
      const double rmin = rmin_of(A, B);
      if (A.position().squared_distance(B.position()) < rmin * rmin) p.emplace_back(a, b);
    }
  return p;
}

Pairs close_pairs_of(const Bond_detector::Findings& f) {
  Pairs p;
  for (const Bond_detector::Close_pair& c : f.too_close) p.emplace_back(c.pair.first, c.pair.second);
  return p;
}

// The stepwise detection lists every too-close pair; the search lists the first of them.
void expect_same_findings(const Bond_detector::Findings& got, Bond_detector::Findings want) {
  EXPECT_EQ(got.too_close_count, want.too_close.size());
  if (want.too_close.size() > Bond_detector::listed_close_pairs) want.too_close.resize(Bond_detector::listed_close_pairs);
  EXPECT_EQ(pairs_of(got), pairs_of(want));
  EXPECT_EQ(close_pairs_of(got), close_pairs_of(want));
  for (std::size_t p = 0; p < got.too_close.size() && p < want.too_close.size(); ++p) {
    EXPECT_EQ(got.too_close[p].distance, want.too_close[p].distance) << p;
    EXPECT_EQ(got.too_close[p].min_distance, want.too_close[p].min_distance) << p;
  }
}

// The listed too-close pairs are some of all of them (sorted), as many as may be listed, and
// all of them are counted.
void expect_listed_from(const Bond_detector::Findings& f, const Pairs& all) {
  EXPECT_EQ(f.too_close_count, all.size());
  EXPECT_EQ(f.too_close.size(), std::min(all.size(), Bond_detector::listed_close_pairs));
  for (const auto& p : close_pairs_of(f)) EXPECT_TRUE(std::binary_search(all.begin(), all.end(), p)) << p.first << "-" << p.second;
}

}  // namespace

class Bond_search : public km_test::Bonded_atoms {
 protected:
  Atom& add(const char* element, double x, double y, double z) {
    Atom& a = atom(element, x, y, z);
    group.add(a);
    return a;
  }
  // Methane with C-H 1.09 (so H-H 1.78), the carbon at c.
  void methane(double cx, double cy, double cz) {
    const double s = 1.09 / std::sqrt(3.0);
    add("C", cx, cy, cz);
    add("H", cx + s, cy + s, cz + s);
    add("H", cx - s, cy - s, cz + s);
    add("H", cx - s, cy + s, cz - s);
    add("H", cx + s, cy - s, cz - s);
  }
  Bond_detector::Findings search() { return Bond_detector::find_bonds(group); }

  QV::Arbitrary_atom_group group;
};

TEST_F(Bond_search, methane_has_four_carbon_hydrogen_bonds_and_no_hydrogen_pair) {
  methane(0.4, -1.3, 2.2);
  const Bond_detector::Findings f = search();
  EXPECT_TRUE(f.too_close.empty());
  ASSERT_EQ(f.bonds.size(), 4u);
  std::set<int> hydrogens;
  for (const auto& b : f.bonds) {
    EXPECT_EQ(b.first, 0);
    hydrogens.insert(b.second);
  }
  EXPECT_EQ(hydrogens, (std::set<int>{1, 2, 3, 4}));
  expect_same_findings(f, stepwise_detection(group));
}

TEST_F(Bond_search, nothing_to_find_in_an_empty_group) {
  const Bond_detector::Findings f = search();
  EXPECT_TRUE(f.bonds.empty());
  EXPECT_TRUE(f.too_close.empty());
}

// Limits: rmax(C,H) = min(0.8 * 2.9, 1.2 * 1.14) = 1.368, rmax(H,H) = min(1.92, 0.888),
// rmax(C,C) = min(2.72, 1.848); rmin = 0.7 * (sum of covalent radii): 0.798, 0.518, 1.078.
// Radius 0 (Na, Dummy): rmin is 0.7 times the partner's radius, rmax at most 1.2 times it.
// Ga (covalent 1.26, van der Waals 1.21) is limited by its van der Waals radius: 0.8 * 2.42.
TEST_F(Bond_search, limits_of_bonding_and_of_nearness) {
  enum Outcome { apart, bonded, too_close };
  struct Case {
    const char* a;
    const char* b;
    double distance;
    Outcome outcome;
  };
  const double e = 1e-6;
  const Case cases[] = {
      {"C", "H", 1.09, bonded},         {"C", "H", 1.368 - e, bonded},   {"C", "H", 1.368 + e, apart},
      {"H", "C", 1.368 - e, bonded},    {"H", "C", 1.368 + e, apart},    {"H", "H", 0.888 - e, bonded},
      {"H", "H", 0.888 + e, apart},     {"H", "H", 1.78, apart},         {"C", "C", 1.54, bonded},
      {"C", "C", 1.848 - e, bonded},    {"C", "C", 1.848 + e, apart},    {"C", "C", 1.9, apart},
      {"C", "C", 1.078 + e, bonded},    {"C", "C", 1.078 - e, too_close}, {"C", "C", 1.0, too_close},
      {"C", "H", 0.798 + e, bonded},    {"C", "H", 0.798 - e, too_close}, {"H", "C", 0.798 - e, too_close},
      {"H", "H", 0.518 + e, bonded},    {"H", "H", 0.518 - e, too_close}, {"Na", "Na", 0.1, apart},
      {"Dummy", "Dummy", 0.0, apart},   {"Na", "Dummy", 0.0, apart},      {"Na", "C", 0.539 - e, too_close},
      {"C", "Na", 0.539 + e, bonded},   {"Na", "C", 0.924 - e, bonded},   {"Na", "C", 0.924 + e, apart},
      {"Ga", "Ga", 1.936 - e, bonded},  {"Ga", "Ga", 1.936 + e, apart},   {"Ga", "Ga", 1.764 - e, too_close},
  };
  // Along an axis and along a slanted direction, away from the origin.
  const double directions[][3] = {{1, 0, 0}, {0, 0, -1}, {1.0 / 3, 2.0 / 3, -2.0 / 3}};
  for (const Case& c : cases)
    for (const auto& u : directions) {
      QV::Arbitrary_atom_group pair;
      const double x = 3.3, y = -7.1, z = 12.9;
      Atom& a = atom(c.a, x, y, z);
      Atom& b = atom(c.b, x + c.distance * u[0], y + c.distance * u[1], z + c.distance * u[2]);
      pair.add(a);
      pair.add(b);
      const std::string what = std::string(c.a) + "-" + c.b + " at " + std::to_string(c.distance) + " along (" +
                               std::to_string(u[0]) + ", " + std::to_string(u[1]) + ", " + std::to_string(u[2]) + ")";
      const Bond_detector::Findings f = Bond_detector::find_bonds(pair);
      const Pairs expected = c.outcome == bonded ? Pairs{{0, 1}} : Pairs{};
      EXPECT_EQ(pairs_of(f), expected) << what;
      EXPECT_EQ(close_pairs_of(f), (c.outcome == too_close ? Pairs{{0, 1}} : Pairs{})) << what;
      if (c.outcome == too_close) {
        ASSERT_EQ(f.too_close.size(), 1u) << what;
        EXPECT_NEAR(f.too_close[0].distance, c.distance, 1e-12) << what;
        EXPECT_EQ(f.too_close[0].min_distance, rmin_of(a, b)) << what;
      }
    }
}

// Alternate locations of one carbon (0.3 apart) beside methane: the two locations are not
// bonded to each other, each is bonded to the carbon 1.5 away, and methane keeps its bonds.
TEST_F(Bond_search, a_too_close_pair_is_left_unbonded_and_the_other_atoms_are_bonded) {
  methane(0, 0, 0);
  add("C", 20, 0, 0);
  add("C", 20.3, 0, 0);
  add("C", 20.15, 1.5, 0);
  const Bond_detector::Findings f = search();
  EXPECT_EQ(pairs_of(f), (Pairs{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {5, 7}, {6, 7}}));
  ASSERT_EQ(close_pairs_of(f), (Pairs{{5, 6}}));
  EXPECT_NEAR(f.too_close[0].distance, 0.3, 1e-12);
  EXPECT_EQ(f.too_close[0].min_distance, 0.7 * (0.77 + 0.77));
  expect_same_findings(f, stepwise_detection(group));
}

TEST_F(Bond_search, every_too_close_pair_is_reported_in_group_order) {
  // Atoms 1 and 2 are listed together, but atom 0 meets atom 3 first.
  add("C", 0, 0, 0);
  add("C", 10, 0, 0);
  add("C", 10.5, 0, 0);
  add("C", 0.625, 0, 0);
  Bond_detector::Findings f = search();
  EXPECT_EQ(close_pairs_of(f), (Pairs{{0, 3}, {1, 2}}));
  EXPECT_TRUE(f.bonds.empty());
  ASSERT_EQ(f.too_close.size(), 2u);
  EXPECT_EQ(f.too_close[0].distance, 0.625);
  EXPECT_EQ(f.too_close[1].distance, 0.5);
  expect_same_findings(f, stepwise_detection(group));
}

// The far hydrogen puts the grid's x origin at -8.7: the carbon at 0 and x = +1 lie in cell 3,
// x = -1 in cell 2, so the window of atom 0 holds atom 2 before atom 1.
TEST_F(Bond_search, partners_of_an_atom_come_in_window_order) {
  add("C", 0, 0, 0);
  add("C", 1.0, 0, 0);
  add("C", -1.0, 0, 0);
  add("H", -6, 5, 5);
  Bond_detector::Findings f = search();
  EXPECT_EQ(close_pairs_of(f), (Pairs{{0, 2}, {0, 1}}));
  expect_same_findings(f, stepwise_detection(group));

  // The same with hydrogens 1.05 away: bonds, in the same order.
  QV::Arbitrary_atom_group bonds;
  bonds.add(atom("C", 0, 0, 0));
  bonds.add(atom("H", 1.05, 0, 0));
  bonds.add(atom("H", -1.05, 0, 0));
  bonds.add(atom("H", -6, 5, 5));
  f = Bond_detector::find_bonds(bonds);
  EXPECT_TRUE(f.too_close.empty());
  EXPECT_EQ(pairs_of(f), (Pairs{{0, 2}, {0, 1}}));
}

TEST_F(Bond_search, pairs_name_the_earlier_atom_of_the_group_first) {
  add("H", 1.09, 0, 0);
  add("O", 5, 5, 5);
  add("C", 0, 0, 0);
  add("H", 5.9, 5.2, 5.1);
  EXPECT_EQ(pairs_of(search()), (Pairs{{0, 2}, {1, 3}}));
}

TEST_F(Bond_search, pairs_already_bound_are_skipped_but_still_checked_for_nearness) {
  Atom& c1 = add("C", 0, 0, 0);
  Atom& c2 = add("C", 1.54, 0, 0);
  add("H", -0.63, 0.89, 0);
  bond(c1, c2);
  EXPECT_EQ(pairs_of(search()), (Pairs{{0, 2}}));

  // A bond does not make its atoms any less too close.
  Atom& c3 = add("C", 10, 0, 0);
  Atom& c4 = add("C", 10.9, 0, 0);
  bond(c3, c4);
  const Bond_detector::Findings f = search();
  EXPECT_EQ(close_pairs_of(f), (Pairs{{3, 4}}));
  EXPECT_EQ(pairs_of(f), (Pairs{{0, 2}}));
}

namespace {

// n atoms of H, C, N, O and S at random places in a cube of the given edge; with spaced, no
// atom is put too close to one placed before.
struct Random_atoms {
  int n;
  double edge;
  bool spaced;
  unsigned seed;
};

}  // namespace

class Random_bond_search : public Bond_search {
 protected:
  void make(const Random_atoms& r) { make(r, group); }
  void make(const Random_atoms& r, QV::Arbitrary_atom_group& into) {
    std::mt19937 random(r.seed);
    std::uniform_real_distribution<double> place(0, r.edge);
    const char* elements[] = {"H", "H", "H", "C", "C", "N", "O", "S"};
    std::uniform_int_distribution<int> pick(0, 7);
    std::vector<Atom*> placed;
    while (static_cast<int>(placed.size()) < r.n) {
      Atom& a = atom(elements[pick(random)], place(random), place(random), place(random));
      bool fits = true;
      if (r.spaced)
        for (const Atom* b : placed) {
          const double rmin = rmin_of(a, *b);
          if (a.position().squared_distance(b->position()) < rmin * rmin) fits = false;
        }
      if (!fits) continue;  // the fixture keeps the atom; it stays out of the group
      placed.push_back(&a);
      into.add(a);
    }
  }
};

TEST_F(Random_bond_search, two_thousand_atoms_give_every_pair_within_its_limits_in_detection_order) {
  make({2000, 28, true, 20240611u});
  // Some pairs are bound beforehand.
  const Pairs before = all_pairs_to_bond(group);
  ASSERT_GT(before.size(), 1000u);
  for (std::size_t p = 0; p < before.size(); p += 7) bond(group.atom(before[p].first), group.atom(before[p].second));

  const Bond_detector::Findings f = search();
  ASSERT_TRUE(f.too_close.empty());
  Pairs found = pairs_of(f);
  for (std::size_t p = 0; p < found.size(); ++p) {
    EXPECT_LT(found[p].first, found[p].second);
    if (p > 0) {
      EXPECT_LE(found[p - 1].first, found[p].first);
    }
  }
  expect_same_findings(f, stepwise_detection(group));
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, all_pairs_to_bond(group));
  EXPECT_EQ(found.size(), before.size() - (before.size() + 6) / 7);
}

TEST_F(Random_bond_search, crowded_atoms_report_every_too_close_pair_and_bond_the_rest) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    QV::Arbitrary_atom_group crowd;
    make({2000, 20.0 + seed, false, seed}, crowd);
    const Bond_detector::Findings f = Bond_detector::find_bonds(crowd);
    Pairs close = close_pairs_of(f), found = pairs_of(f);
    ASSERT_FALSE(close.empty()) << seed;
    expect_same_findings(f, stepwise_detection(crowd));
    std::sort(found.begin(), found.end());
    expect_listed_from(f, all_pairs_too_close(crowd));
    EXPECT_EQ(found, all_pairs_to_bond(crowd)) << seed;
  }
}

// Clusters of atoms hundreds to thousands of angstrom apart, where a grid over the whole box
// would need billions of cells: the search equals the plain comparison of every pair.
TEST_F(Random_bond_search, clusters_far_apart_give_what_comparing_every_pair_gives) {
  const double corners[][3] = {{-999, -999, -999}, {9999, 9999, 9999}, {-800, 800, 0}, {800, -800, 4000}, {0, 0, 0}};
  unsigned seed = 7;
  for (const auto& corner : corners) {
    QV::Arbitrary_atom_group cluster;
    make({150, 9, false, seed++}, cluster);
    for (int a = 0; a < cluster.atom_count(); ++a) {
      Atom& atom = cluster.atom(a);
      atom.set_position(atom.x() + corner[0], atom.y() + corner[1], atom.z() + corner[2]);
      group.add(atom);
    }
  }
  const Bond_detector::Findings f = search();
  Pairs close = close_pairs_of(f), found = pairs_of(f);
  ASSERT_FALSE(found.empty());
  ASSERT_FALSE(close.empty());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, all_pairs_to_bond(group));
  expect_listed_from(f, all_pairs_too_close(group));
}

// Atoms piled at one place (unplaced atoms of a file, all at the origin) make a too-close pair of
// every two of them: they are counted, and only the first are listed, in their order, so that
// the search keeps to memory in proportion to the atoms. Around the pile, bonds are found as
// ever.
TEST_F(Bond_search, atoms_piled_at_one_place_are_counted_and_the_first_pairs_listed) {
  const int piled = 2000;
  for (int a = 0; a < piled; ++a) add(a % 3 == 0 ? "N" : "C", 0, 0, 0);
  methane(10, 10, 10);
  const Bond_detector::Findings f = search();
  EXPECT_EQ(f.too_close_count, static_cast<std::size_t>(piled) * (piled - 1) / 2);
  ASSERT_EQ(f.too_close.size(), Bond_detector::listed_close_pairs);
  for (std::size_t p = 0; p < f.too_close.size(); ++p) {
    EXPECT_EQ(f.too_close[p].pair.first, 0) << p;
    EXPECT_EQ(f.too_close[p].pair.second, static_cast<int>(p) + 1) << p;
    EXPECT_EQ(f.too_close[p].distance, 0) << p;
  }
  EXPECT_EQ(pairs_of(f), (Pairs{{piled, piled + 1}, {piled, piled + 2}, {piled, piled + 3}, {piled, piled + 4}}));
}

// Two atoms of a legal PDB file at the far ends of its coordinate columns.
TEST_F(Bond_search, two_atoms_at_the_far_ends_of_the_coordinate_range) {
  struct Case {
    double from, to;  // along every axis
    double offset;    // of the second atom from its place, along x
    bool bonded;
  };
  const Case cases[] = {{-999, 9999, 0, false}, {-800, 800, 0, false}, {9999, 9999, 1.54, true},
                        {-999, -999, 1.54, true}, {-999.999, -999.999, 1.0, false}};
  for (const Case& c : cases) {
    QV::Arbitrary_atom_group pair;
    pair.add(atom("C", c.from, c.from, c.from));
    pair.add(atom("C", c.to + c.offset, c.to, c.to));
    const Bond_detector::Findings f = Bond_detector::find_bonds(pair);
    EXPECT_EQ(pairs_of(f), (c.bonded ? Pairs{{0, 1}} : Pairs{})) << c.from << " " << c.to;
    EXPECT_EQ(close_pairs_of(f), (c.offset == 1.0 ? Pairs{{0, 1}} : Pairs{})) << c.from << " " << c.to;
  }
}
