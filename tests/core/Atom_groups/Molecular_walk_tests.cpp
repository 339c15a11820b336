/*
 * Checks breadth-first (width) and depth-first walks over bonded atoms, and the Branch group built
 * on them. A walk marks atoms with the visited flag of their kit and never enters an atom that
 * carries that flag, so tests clear the flag before walking again. Width visits neighbours in
 * bound-list order, and depth takes the last pushed neighbour first. A Branch holds the atoms on
 * its start side of a bond, or the whole molecule when the bond lies in a ring, and leaves no
 * marks behind.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Branch.h"
#include "Atom_groups/Branch_iterator.h"
#include "Atom_groups/Molecular_depth_iterator.h"
#include "Atom_groups/Molecular_width_iterator.h"
#include "Atom_groups/Molecule.h"
#include "support/Bonded_atoms.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

using QV::Atom;
using QV::Atom_kit;

namespace {

// The atoms a walk visits, in order.
template <class Walk>
std::vector<Atom*> visits(Walk&& walk) {
  // Drives a walk through is_valid, current and next until it runs out, and keeps the order of the
  // visits.
  std::vector<Atom*> seen;
  for (; walk.is_valid(); walk.next()) seen.push_back(&walk.current());
  return seen;
}

std::vector<Atom*> atoms_of(const QV::Atom_group& g) {
  std::vector<Atom*> atoms;
  // Atom_group hands out const atoms; the const_cast only lets the tests compare them with the
  // non-const pointers of the fixture.
  for (int i = 0; i < g.atom_count(); ++i) atoms.push_back(const_cast<Atom*>(&g.atom(i)));
  return atoms;
}

// Both helpers use the same visited flag that the walks set.
void mark(Atom& a) { a.kit().set_flags(Atom_kit::visited); }
bool marked(const Atom& a) { return !a.kit().flags_clear(Atom_kit::visited); }

}  // namespace

class Molecular_walks : public km_test::Bonded_atoms {};

TEST_F(Molecular_walks, width_goes_level_by_level_and_depth_takes_the_last_neighbour_first) {
  Atom& c = atom("C");
  Atom& x = atom("H");
  Atom& y = atom("H");
  Atom& z = atom("H");
  bond(c, x);
  bond(c, y);
  bond(z, c);  // the bond's direction does not matter, the bound order does
  EXPECT_EQ(visits(QV::Molecular_width_iterator(c)), (std::vector<Atom*>{&c, &x, &y, &z}));
  // Walks leave their marks behind, so without this the depth walk would stop at c.
  for (Atom* a : {&c, &x, &y, &z}) a->kit().clear_flags(Atom_kit::visited);
  EXPECT_EQ(visits(QV::Molecular_depth_iterator(c)), (std::vector<Atom*>{&c, &z, &y, &x}));
}

TEST_F(Molecular_walks, on_a_chain_from_the_middle) {
  const std::vector<Atom*> a = chain_of(5);
  // From a[2], width takes a[2]'s partners in bound order, a[1] then a[3], and reaches a[0] and
  // a[4] one level later.
  EXPECT_EQ(visits(QV::Molecular_width_iterator(*a[2])), (std::vector<Atom*>{a[2], a[1], a[3], a[0], a[4]}));
  for (Atom* x : a) x->kit().clear_flags(Atom_kit::visited);
  // Depth pops the last pushed partner first: a[3] then a[4], and a[1] then a[0] last.
  EXPECT_EQ(visits(QV::Molecular_depth_iterator(*a[2])), (std::vector<Atom*>{a[2], a[3], a[4], a[1], a[0]}));
}

TEST_F(Molecular_walks, enter_every_ring_atom_once_and_stay_in_their_molecule) {
  const std::vector<Atom*> ring = ring_of(6);
  const std::vector<Atom*> other = ring_of(5, "N");
  // Each ring atom is visited exactly once by both walks, however the ring closes.
  for (int depth = 0; depth < 2; ++depth) {
    SCOPED_TRACE(depth ? "depth" : "width");
    std::vector<Atom*> seen = depth ? visits(QV::Molecular_depth_iterator(*ring[3]))
                                    : visits(QV::Molecular_width_iterator(*ring[3]));
    ASSERT_EQ(seen.size(), ring.size());
    std::sort(seen.begin(), seen.end());
    std::vector<Atom*> expected = ring;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
    // The second ring shares no bond with the first, so none of its atoms may be marked.
    EXPECT_FALSE(any_marked(other));
    for (Atom* x : ring) x->kit().clear_flags(Atom_kit::visited);
  }
}

// Marking happens when an atom is queued: the start when the walk is built, and its neighbours
// when next leaves it.
TEST_F(Molecular_walks, mark_every_atom_they_reach_and_never_clear_the_marks) {
  const std::vector<Atom*> a = chain_of(4);
  Atom& apart = atom("O");
  {
    QV::Molecular_width_iterator walk(*a[0]);
    EXPECT_TRUE(marked(*a[0]));   // the start, at once
    EXPECT_FALSE(marked(*a[1]));  // neighbours when the walk leaves an atom
    walk.next();
    EXPECT_TRUE(marked(*a[1]));
    while (walk.is_valid()) walk.next();
  }
  for (Atom* x : a) EXPECT_TRUE(marked(*x));
  EXPECT_FALSE(marked(apart));

  // With the marks cleared, a depth walk from the other end reaches all four atoms as well.
  for (Atom* x : a) x->kit().clear_flags(Atom_kit::visited);
  visits(QV::Molecular_depth_iterator(*a[3]));
  for (Atom* x : a) EXPECT_TRUE(marked(*x));
}

TEST_F(Molecular_walks, do_not_enter_atoms_that_still_carry_a_mark) {
  const std::vector<Atom*> a = chain_of(4);
  mark(*a[2]);
  // a[2] already carries a mark, so the walk stops at a[1] and never reaches a[3].
  EXPECT_EQ(visits(QV::Molecular_width_iterator(*a[0])), (std::vector<Atom*>{a[0], a[1]}));
  a[0]->kit().clear_flags(Atom_kit::visited);
  a[1]->kit().clear_flags(Atom_kit::visited);
  EXPECT_EQ(visits(QV::Molecular_depth_iterator(*a[0])), (std::vector<Atom*>{a[0], a[1]}));
  // A marked start atom is walked from all the same.
  mark(*a[3]);
  a[2]->kit().clear_flags(Atom_kit::visited);
  // a[3] is marked but is the start, so it is visited. a[2] was cleared and is entered. a[1] still
  // carries the mark from the depth walk, so the walk ends there.
  EXPECT_EQ(visits(QV::Molecular_width_iterator(*a[3])), (std::vector<Atom*>{a[3], a[2]}));
}

TEST_F(Molecular_walks, from_a_lone_atom_visit_it_only_and_then_refuse_a_current_atom) {
  Atom& lone = atom("Ar");
  QV::Molecular_width_iterator width(lone);
  ASSERT_TRUE(width.is_valid());
  EXPECT_EQ(&width.current(), &lone);
  width.next();
  EXPECT_FALSE(width.is_valid());
  width.next();  // nothing left: nothing happens
  EXPECT_FALSE(width.is_valid());
  // Once the walk is spent, next does nothing and current raises a flaw.
  EXPECT_EQ(km_test::flaw_description([&] { width.current(); }), "The walk has no atoms left.");

  QV::Molecular_depth_iterator depth(lone);
  depth.next();
  EXPECT_FALSE(depth.is_valid());
  const QV::Molecular_depth_iterator& read_only = depth;
  EXPECT_EQ(km_test::flaw_description([&] { read_only.current(); }), "The walk has no atoms left.");
}

// On a large random molecule with rings the walks agree with a plain reference walk over the
// bound lists (queue and stack of indices, a separate visited list).
TEST_F(Molecular_walks, agree_with_a_reference_walk_on_a_large_molecule_with_rings) {
  // The fixed seed makes the random molecule the same on every run.
  std::mt19937 random(11);
  const int n = 600;
  std::vector<Atom*> a;
  for (int i = 0; i < n; ++i) a.push_back(&atom("C"));
  // Joining each atom i to a random earlier atom gives one connected tree of 600 atoms; the extra
  // bonds below add rings.
  for (int i = 1; i < n; ++i) bond(*a[std::uniform_int_distribution<int>(0, i - 1)(random)], *a[i]);
  for (int extra = 0; extra < 60; ++extra) {
    const int i = std::uniform_int_distribution<int>(0, n - 1)(random);
    const int j = std::uniform_int_distribution<int>(0, n - 1)(random);
    // Skips self pairs and pairs that are bound already, since a second bond between two atoms is
    // refused.
    if (i != j && a[i]->is_not_bound_to(*a[j])) bond(*a[i], *a[j]);
  }
  std::map<const Atom*, int> index;
  for (int i = 0; i < n; ++i) index[a[i]] = i;

  for (int depth = 0; depth < 2; ++depth) {
    SCOPED_TRACE(depth ? "depth" : "width");
    std::vector<Atom*> expected;
    std::vector<bool> seen(n, false);
    // Marking an atom when it is pushed matches the iterators, which mark neighbours when they
    // leave an atom.
    std::vector<int> pending{17};
    std::size_t front = 0;
    seen[17] = true;
    // In the depth pass front stays 0, so the loop runs while the stack is not empty; in the width
    // pass front walks the vector as a queue.
    while (front < pending.size()) {
      int k;
      if (depth) {
        k = pending.back();
        pending.pop_back();
      } else {
        k = pending[front++];
      }
      expected.push_back(a[k]);
      for (int b = 0; b < a[k]->bound_count(); ++b) {
        const int m = index[&a[k]->bound(b)];
        if (!seen[m]) {
          seen[m] = true;
          pending.push_back(m);
        }
      }
    }
    // Every atom is reached, since the tree joins them all, and the order must match the reference
    // exactly.
    const std::vector<Atom*> got =
        depth ? visits(QV::Molecular_depth_iterator(*a[17])) : visits(QV::Molecular_width_iterator(*a[17]));
    EXPECT_EQ(got.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(got, expected);
    for (Atom* x : a) x->kit().clear_flags(Atom_kit::visited);
  }
}

TEST_F(Molecular_walks, a_branch_walk_never_enters_the_excluded_atom) {
  const std::vector<Atom*> a = chain_of(4);
  // Building the branch walk marks the excluded atom at once, so the walk can not cross it.
  QV::Branch_iterator walk(*a[1], *a[2]);
  EXPECT_TRUE(marked(*a[2]));
  EXPECT_EQ(visits(walk), (std::vector<Atom*>{a[1], a[0]}));
  EXPECT_FALSE(marked(*a[3]));
}

class Branches : public km_test::Bonded_atoms {};

TEST_F(Branches, on_a_chain_hold_the_start_side_of_the_bond) {
  const std::vector<Atom*> a = chain_of(3);
  molecule(a);
  // In the chain 0-1-2, excluding a[0] leaves a[1] and a[2] on the start side.
  const QV::Branch middle(*a[1], *a[0]);
  EXPECT_EQ(atoms_of(middle), (std::vector<Atom*>{a[1], a[2]}));
  EXPECT_FALSE(middle.is_ring());
  // From an end atom with its only partner excluded, the branch is that atom alone.
  const QV::Branch end(*a[0], *a[1]);
  EXPECT_EQ(atoms_of(end), (std::vector<Atom*>{a[0]}));
  EXPECT_FALSE(end.is_ring());
  // Unlike the bare walks, a Branch leaves no visited marks.
  EXPECT_FALSE(any_marked(a));
}

TEST_F(Branches, on_a_ring_hold_the_whole_molecule_with_the_excluded_atom_last) {
  const std::vector<Atom*> r = ring_of(6);
  molecule(r);
  // The bond r0–r1 lies in the ring, so the other side reaches r1 again; the branch holds all six
  // atoms, with r0 first and r1 last.
  const QV::Branch branch(*r[0], *r[1]);
  EXPECT_TRUE(branch.is_ring());
  ASSERT_EQ(branch.atom_count(), 6);
  EXPECT_EQ(&branch.atom(0), r[0]);
  EXPECT_EQ(&branch.atom(5), r[1]);
  std::vector<Atom*> held = atoms_of(branch);
  std::sort(held.begin(), held.end());
  std::vector<Atom*> expected = r;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(held, expected);
  EXPECT_FALSE(any_marked(r));
}

TEST_F(Branches, find_a_ring_only_where_the_bond_lies_in_one) {
  // A six-membered ring with a methyl carbon m on r0, and a second molecule beside it.
  std::vector<Atom*> r = ring_of(6);
  Atom& m = atom("C");
  bond(*r[0], m);
  std::vector<Atom*> all = r;
  all.push_back(&m);
  molecule(all);
  const std::vector<Atom*> water = {&atom("O"), &atom("H"), &atom("H")};
  bond(*water[0], *water[1]);
  bond(*water[0], *water[2]);
  molecule(water);

  struct Case {
    Atom* start;
    Atom* excluded;
    int count;
    bool ring;
  };
  // Ring bonds give the ring plus m, 7 atoms. Excluding r0 from m leaves 1 atom. Excluding m from
  // r0 gives the 6 ring atoms and no ring, since m closes nothing.
  const Case cases[] = {
      {r[0], r[1], 7, true},   // ring bond, with the substituent
      {r[1], r[0], 7, true},   // ring bond whose excluded atom carries the substituent
      {r[3], r[4], 7, true},   // ring bond far from it
      {&m, r[0], 1, false},    // the substituent alone
      {r[0], &m, 6, false},    // the ring without the substituent: m has one bond only
      {water[0], water[1], 2, false},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(k++);
    const QV::Branch branch(*c.start, *c.excluded);
    EXPECT_EQ(branch.atom_count(), c.count);
    EXPECT_EQ(branch.is_ring(), c.ring);
    EXPECT_FALSE(any_marked(all));
    EXPECT_FALSE(any_marked(water));
  }
}

TEST_F(Branches, find_a_ring_without_molecule_links) {
  // Molecules not detected yet: the ring must be found all the same, or a change of the bond
  // would move five of its atoms and tear it open.
  const std::vector<Atom*> r = ring_of(6);
  // The same branch as on a detected molecule, but with no molecule built first.
  const QV::Branch branch(*r[0], *r[1]);
  EXPECT_TRUE(branch.is_ring());
  EXPECT_EQ(branch.atom_count(), 6);
  EXPECT_FALSE(any_marked(r));
}
