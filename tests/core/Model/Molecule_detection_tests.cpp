/*
 * Checks Model::detect_molecules against expected groupings. Molecules come out as the connected
 * parts of the bond graph. An existing molecule keeps its identity when it still holds the part's
 * first atom. Cut-off atoms get new molecules at the end, and empty molecules are deleted. The
 * visited marks used along the way are left clear. A plain breadth-first detector, run on a clone,
 * serves as the reference for forty randomly seeded models. A second fixture checks how
 * Molecular_sequence groups molecules into kinds.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecular_detector.h"
#include "Atom_groups/Molecular_sequence.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Molecule_impl.h"
#include "Atom_groups/Residue.h"
#include "Factory/Prototype_repository.h"
#include "Model/Model.h"
#include "Model/Model_event.h"
#include "Model/Model_kit.h"
#include "Model_fixture.h"
#include "Util/Flaw.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using QV::Atom;
using QV::Molecule;

namespace {

// detect clears the recorded hints first, so each test sees only the events of that one detection.
class Molecule_detection : public km_test::Model_fixture {
 protected:
  // The model indices of each molecule's atoms, molecule by molecule.
  std::vector<std::vector<int>> pieces() const {
    std::vector<std::vector<int>> out;
    for (int i = 0; i < model->molecule_count(); ++i) out.push_back(indices(*model, model->molecule(i)));
    return out;
  }
  // True when no atom still carries the visited flag, which detection uses to mark atoms it has
  // reached and must leave cleared.
  bool no_marks() const {
    for (int i = 0; i < model->atom_count(); ++i)
      if (!model->atom(i).kit().flags_clear(QV::Atom_kit::visited)) return false;
    return true;
  }
  void detect() {
    hints.clear();
    model->detect_molecules();
  }
};

// Bonds 0-5, 1-6, 2-7 and 3-8 plus lone atoms 4 and 9: molecules are ordered by their lowest atom
// index, so {4} follows {3, 8} and {9} comes last.
TEST_F(Molecule_detection, bonded_pairs_and_lone_atoms_get_molecules_in_model_order_of_their_first_atoms) {
  std::vector<Atom*> a;
  for (int i = 0; i < 10; ++i) a.push_back(&atom("C", i));
  bond(*a[0], *a[5]);
  bond(*a[1], *a[6]);
  bond(*a[2], *a[7]);
  bond(*a[3], *a[8]);
  detect();
  EXPECT_EQ(pieces(), (std::vector<std::vector<int>>{{0, 5}, {1, 6}, {2, 7}, {3, 8}, {4}, {9}}));
  // Each atom's kit must point back at the molecule that lists it.
  for (int m = 0; m < model->molecule_count(); ++m)
    for (int i = 0; i < model->molecule(m).atom_count(); ++i)
      EXPECT_EQ(model->molecule(m).atom(i).kit().molecule(), &model->molecule(m));
  // One changed event is sent for the whole detection, not one per molecule.
  EXPECT_EQ(hints, (std::vector<int>{QV::Model_event::changed}));
  EXPECT_TRUE(no_marks());
}

TEST_F(Molecule_detection, detecting_twice_changes_nothing_the_second_time) {
  build_sample();
  detect();
  Molecule* first = &model->molecule(0);
  // The second run finds every atom already where it belongs, so molecule 0 stays the same object
  // and no event is sent.
  detect();
  EXPECT_EQ(pieces(), (std::vector<std::vector<int>>{{0, 1, 2, 3, 4, 5, 6, 7}, {8, 9, 10}}));
  EXPECT_EQ(&model->molecule(0), first);
  EXPECT_TRUE(hints.empty());
}

// Starts from {O, H1, H2} and {Ne}. Removing Ne empties its molecule, and cutting O-H2 leaves H2
// outside the first part. Water keeps O and H1 and its ID, H2 gets a new molecule at position 1,
// and the emptied one is gone.
TEST_F(Molecule_detection, a_removed_bond_splits_the_molecule_and_the_cut_atoms_get_a_new_one_at_the_end) {
  Atom& o = atom("O");
  Atom& h1 = atom("H", 1);
  Atom& h2 = atom("H", -1);
  bond(o, h1);
  QV::Bond& oh2 = bond(o, h2);
  Atom& lone = atom("Ne", 5);
  detect();
  Molecule* water = &model->molecule(0);
  water->set_ID("water");
  model->remove_atom(lone);  // leaves no bond behind; its molecule goes empty
  // Deleting the bond unregisters it from both atoms; the model forgets it through a purge.
  oh2.set_dead(true);
  model->purge();
  detect();
  EXPECT_EQ(pieces(), (std::vector<std::vector<int>>{{0, 1}, {2}}));
  EXPECT_EQ(&model->molecule(0), water);
  EXPECT_EQ(model->molecule(0).ID(), QV::Text("water"));
  EXPECT_EQ(h2.kit().molecule(), &model->molecule(1));
  EXPECT_EQ(hints, (std::vector<int>{QV::Model_event::changed}));
  EXPECT_TRUE(no_marks());
}

// Before the new bond the molecules are {a} and {b, c}. After bond(c, a) the molecule that held a
// survives and lists a, c, b, the order of a walk from a to its neighbour c and then to c's
// neighbour b.
TEST_F(Molecule_detection, a_new_bond_merges_two_molecules_into_the_one_of_the_first_atom) {
  Atom& a = atom("C");
  Atom& b = atom("C", 5);
  Atom& c = atom("C", 6);
  bond(b, c);
  detect();
  ASSERT_EQ(model->molecule_count(), 2);
  Molecule* of_a = &model->molecule(0);
  bond(c, a);
  detect();
  EXPECT_EQ(pieces(), (std::vector<std::vector<int>>{{0, 2, 1}}));
  EXPECT_EQ(&model->molecule(0), of_a);
  EXPECT_EQ(hints, (std::vector<int>{QV::Model_event::changed}));
}

// Two empty molecules sit next to each other, so deleting one must not skip the next; only the
// molecule of a remains.
TEST_F(Molecule_detection, empty_molecules_side_by_side_are_all_deleted) {
  Atom& a = atom("C");
  molecule({});
  molecule({});
  molecule({&a});
  molecule({});
  detect();
  EXPECT_EQ(pieces(), (std::vector<std::vector<int>>{{0}}));
  EXPECT_EQ(hints, (std::vector<int>{QV::Model_event::changed}));
}

// In the sample, atoms 0-3 and 4-7 form one chain and 8-10 the water; after the cut each half is
// expected to hold one residue linked from its first atom.
TEST_F(Molecule_detection, residues_are_rebuilt_from_the_atoms_of_each_molecule) {
  build_sample();
  // Split the chain between its residues by deleting the peptide bond 2-4.
  for (int i = 0; i < model->bond_count(); ++i)
    if (bonds_of(*model)[i] == "2-4") model->bond(i).set_dead(true);
  model->purge();
  detect();
  // The cut-off residue's new molecule comes after the water, which existed already.
  ASSERT_EQ(pieces(), (std::vector<std::vector<int>>{{0, 1, 2, 3}, {8, 9, 10}, {4, 5, 6, 7}}));
  ASSERT_EQ(model->molecule(0).residue_count(), 1);
  EXPECT_EQ(&model->molecule(0).residue(0), model->atom(0).kit().residue());
  ASSERT_EQ(model->molecule(2).residue_count(), 1);
  EXPECT_EQ(&model->molecule(2).residue(0), model->atom(4).kit().residue());
}

// Atom b names molecule m, but m lists only a; detection reports this mismatch as a Flaw with this
// text.
TEST_F(Molecule_detection, a_molecule_named_by_an_atom_it_does_not_list_fails_the_detection) {
  Atom& a = atom("C");
  Atom& b = atom("C", 1.5);
  bond(a, b);
  Molecule& m = molecule({&a});
  b.kit().set_molecule(&m);  // names the molecule without being listed by it
  EXPECT_EQ(km_test::flaw_description([&] { model->detect_molecules(); }),
            "Number of atom in molecule are less then were added.");
  // Puts b back on the prototype molecule, the value an atom's kit holds when it belongs to no
  // molecule.
  b.kit().set_molecule(&QV::Molecule_impl::prototype());
}

// The detection written plainly: an atom leaves its old molecule the moment it joins another, and
// each emptied molecule is searched out of the model's list. Slow on large models, obviously
// right; the detector must come to the same molecules.
void plain_detect(QV::Model& model) {
  // The prototype molecule stands for "no molecule" in an atom's kit, as in the comparisons below.
  Molecule* const none = &QV::Molecule_impl::prototype();
  // Marks left over from earlier work would make atoms look already reached and be skipped.
  for (int i = 0; i < model.atom_count(); ++i) model.atom(i).kit().clear_flags(QV::Atom_kit::visited);
  for (int i = 0; i < model.atom_count(); ++i) {
    Atom& s = model.atom(i);
    // An atom already reached from an earlier start belongs to that start's part and is skipped.
    if (!s.kit().flags_clear(QV::Atom_kit::visited)) continue;
    Molecule* m = s.kit().molecule();
    // A start atom with no molecule gets a new one; otherwise its current molecule becomes the
    // part's molecule, so the first atom decides which old molecule survives a merge.
    if (m == none) {
      m = QV::prototype<Molecule>().clone();
      m->add_atom(s);
      model.add_molecule(m);
    }
    int k = 0;
    std::vector<Atom*> queue{&s};
    s.kit().set_flags(QV::Atom_kit::visited);
    // Breadth-first over bonded atoms. The queue grows while it is being read, so an index walks
    // it instead of an iterator, which push_back could invalidate.
    for (std::size_t q = 0; q < queue.size(); ++q) {
      Atom& a = *queue[q];
      ++k;
      for (int b = 0; b < a.bound_count(); ++b)
        if (a.bound(b).kit().flags_clear(QV::Atom_kit::visited)) {
          a.bound(b).kit().set_flags(QV::Atom_kit::visited);
          queue.push_back(&a.bound(b));
        }
      // Each reached atom leaves its old molecule before joining m, so no molecule still lists an
      // atom that has moved.
      Molecule* had = a.kit().molecule();
      if (had != m) {
        if (had != none) had->remove_atom(a);
        m->add_atom(a);
      }
    }
    // Atoms that m still lists but this walk did not reach are no longer connected to the start,
    // so they are taken out of m.
    std::vector<Atom*> cut;
    for (int j = 0; j < m->atom_count(); ++j)
      if (m->atom(j).kit().flags_clear(QV::Atom_kit::visited)) cut.push_back(&m->atom(j));
    for (Atom* a : cut) m->remove_atom(*a);
  }
  // Empty molecules are released and deleted without advancing i, because the next molecule then
  // sits at i; the others rebuild their residues.
  for (int i = 0; i < model.molecule_count();) {
    Molecule& m = model.molecule(i);
    if (m.atom_count() > 0) {
      m.rebuild_residues();
      ++i;
    } else {
      delete model.release_molecule(m);
    }
  }
  // Clears the marks at the end, as the detector is expected to do.
  for (int i = 0; i < model.atom_count(); ++i) model.atom(i).kit().clear_flags(QV::Atom_kit::visited);
}

TEST_F(Molecule_detection, comes_to_the_molecules_of_the_plain_detection_whatever_the_model_held) {
  // Each seed gives a repeatable model, and SCOPED_TRACE names the seed of any failure.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    model.reset(QV::prototype<QV::Model>().clone());
    std::mt19937 random(seed);
    // Between 30 and 59 atoms.
    const int n = 30 + static_cast<int>(random() % 30);
    std::vector<Atom*> a;
    for (int i = 0; i < n; ++i) a.push_back(&atom("C", i));
    // Molecules as an earlier state of the model left them: random pieces, some atoms in none.
    std::vector<std::vector<Atom*>> held(1 + random() % 8);
    // About four atoms in five go into a random held piece; the rest belong to no molecule.
    for (Atom* x : a)
      if (random() % 5 != 0) held[random() % held.size()].push_back(x);
    // Empty pieces are added only about half the time, so some runs start with empty molecules.
    for (const auto& piece : held)
      if (!piece.empty() || random() % 2) molecule(piece);
    // Up to n-1 bond attempts; self-pairs and existing bonds are skipped, so there may be fewer
    // bonds.
    const int bonds = static_cast<int>(random() % static_cast<unsigned>(n));
    for (int b = 0; b < bonds; ++b) {
      Atom& x = *a[random() % a.size()];
      Atom& y = *a[random() % a.size()];
      if (&x != &y && !x.is_bound_to(y)) bond(x, y);
    }
    // The clone holds the same held molecules and bonds, so both detectors start from the same
    // state.
    std::unique_ptr<QV::Model> plain(model->clone());
    plain_detect(*plain);
    detect();
    ASSERT_EQ(model->molecule_count(), plain->molecule_count());
    for (int m = 0; m < model->molecule_count(); ++m) {
      // The two models hold different objects, so molecules are compared by their atoms' model
      // indices.
      EXPECT_EQ(indices(*model, model->molecule(m)), indices(*plain, plain->molecule(m))) << "molecule " << m;
      for (int i = 0; i < model->molecule(m).atom_count(); ++i)
        EXPECT_EQ(model->molecule(m).atom(i).kit().molecule(), &model->molecule(m));
    }
    EXPECT_TRUE(no_marks());
  }
}

// Numbers are first set to 99 so the checks show the numerators overwrote them: atoms get their
// index from 0, molecule IDs start at "0" and residue IDs at "1".
TEST_F(Molecule_detection, numerators_write_positions) {
  build_sample();
  for (int i = 0; i < model->atom_count(); ++i) model->atom(i).kit().set_number(99);
  QV::Atom_numerator atoms(*model);
  QV::Molecular_numerator molecules(*model);
  QV::Residue_numerator residues(*model);
  for (int i = 0; i < model->atom_count(); ++i) EXPECT_EQ(model->atom(i).kit().number(), i);
  EXPECT_EQ(model->molecule(0).ID(), QV::Text("0"));
  EXPECT_EQ(model->molecule(1).ID(), QV::Text("1"));
  EXPECT_EQ(model->residue(0).ID(), QV::Text("1"));
  EXPECT_EQ(model->residue(1).ID(), QV::Text("2"));
}

}  // namespace

namespace {

// The builders place molecules at distinct x offsets; water_hydrogen_first makes the same atoms as
// water but with a hydrogen added before the oxygen.
class Molecular_sequences : public km_test::Model_fixture {
 protected:
  void water(double x) {
    Atom& o = atom("O", x);
    bond(o, atom("H", x + 1));
    bond(o, atom("H", x - 1));
  }
  void water_hydrogen_first(double x) {
    Atom& h = atom("H", x + 1);
    Atom& o = atom("O", x);
    bond(h, o);
    bond(o, atom("H", x - 1));
  }
  void methane(double x) {
    Atom& c = atom("C", x);
    for (int i = 0; i < 4; ++i) bond(c, atom("H", x, i));
  }
  // The model indices of each kind's molecules.
  static std::vector<std::vector<int>> kinds(const QV::Model& model, const QV::Molecular_sequence& s) {
    std::vector<std::vector<int>> out;
    // For each kind, finds the model index of each of its molecules by comparing addresses.
    for (int t = 0; t < s.type_count(); ++t) {
      out.emplace_back();
      for (int m = 0; m < s.type(t).molecule_count(); ++m)
        for (int i = 0; i < model.molecule_count(); ++i)
          if (&model.molecule(i) == &s.type(t).molecule(m)) out.back().push_back(i);
    }
    return out;
  }
};

// Ten waters built the same way form a single kind that holds all ten molecules.
TEST_F(Molecular_sequences, ten_waters_built_alike_are_one_kind) {
  for (int i = 0; i < 10; ++i) water(5.0 * i);
  model->detect_molecules();
  std::unique_ptr<QV::Molecular_sequence> s(QV::Molecular_sequence::make(*model));
  EXPECT_EQ(kinds(*model, *s), (std::vector<std::vector<int>>{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}));
  EXPECT_EQ(s->renew(), 10);
  EXPECT_EQ(s->type_count(), 1);
}

// The methanes at 0 and 2 form the first kind and the waters at 1 and 4 the second; molecule 3 has
// the same elements but a different atom order, so it is a third kind. With three kinds, type(3)
// is out of range and throws.
TEST_F(Molecular_sequences, kinds_come_in_order_of_first_appearance_and_atom_order_matters) {
  methane(0);
  water(10);
  methane(20);
  water_hydrogen_first(30);
  water(40);
  model->detect_molecules();
  std::unique_ptr<QV::Molecular_sequence> s(QV::Molecular_sequence::make(*model));
  EXPECT_EQ(kinds(*model, *s), (std::vector<std::vector<int>>{{0, 2}, {1, 4}, {3}}));
  EXPECT_THROW(s->type(3), QV::Flaw);
}

TEST_F(Molecular_sequences, a_model_without_molecules_has_no_kinds) {
  std::unique_ptr<QV::Molecular_sequence> s(QV::Molecular_sequence::make(*model));
  EXPECT_EQ(s->type_count(), 0);
  EXPECT_EQ(s->renew(), 0);
}

}  // namespace
