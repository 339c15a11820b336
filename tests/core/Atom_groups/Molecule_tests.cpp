/*
 * Checks Molecule_impl: clones start empty, atoms are added, removed, dropped or purged while each
 * atom keeps a link to its molecule, residues are rebuilt in order of their first atom, and the
 * type number resets whenever the atom list changes. Mass, charge and formula sum over the atoms;
 * moving and rotating pass through each atom to its listeners and views, and refuse numbers that
 * are not finite. A serial is given only on request, and the object's size is checked against its
 * parts.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Molecule_impl.h"
#include "Atom_groups/Residue_impl.h"
#include "Event/Command.h"
#include "Geometry/Vector_3D_impl.h"
#include "Util/Text.h"
#include "support/Bonded_atoms.h"
#include "support/Flaw_description.h"
#include "support/Recording_visuals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

using QV::Atom;
using QV::Molecule;
using QV::Molecule_impl;
using QV::Residue_impl;
using QV::Text;
using km_test::flaw_description;

namespace {

// Counts each execution in a counter shared by all the commands attached in a test.
struct Counting_command : QV::Command {
  explicit Counting_command(int* count) : count_(count) {}
  void execute() override { ++*count_; }
  int* count_;
};

std::string formula(const Molecule& m, bool html) {
  // Starting from "stale" shows that molecular_formula replaces the text rather than appending to
  // it.
  Text out("stale");
  Text& returned = m.molecular_formula(out, html);
  EXPECT_EQ(&returned, &out);
  return out.c_str();
}

}  // namespace

class Molecules : public km_test::Bonded_atoms {
 protected:
  // A molecule with no atoms, made through the fixture.
  Molecule& empty() { return molecule({}); }
};

TEST_F(Molecules, a_clone_is_new_and_empty_whatever_the_original_holds) {
  Molecule& m = molecule({&atom("C")});
  m.set_ID("7");
  m.set_mm_type(3);
  std::unique_ptr<Molecule> copy(m.clone());
  ASSERT_NE(dynamic_cast<Molecule_impl*>(copy.get()), nullptr);
  EXPECT_EQ(copy->atom_count(), 0);
  EXPECT_EQ(copy->residue_count(), 0);
  // A clone's ID is "-" and its type is 0, whatever the original held.
  EXPECT_STREQ(copy->ID().c_str(), "-");
  EXPECT_EQ(copy->mm_type(), 0);
  EXPECT_TRUE(copy->is_alive());
  EXPECT_EQ(copy->owner(), nullptr);
}

TEST_F(Molecules, add_atom_lists_the_atom_once_names_the_molecule_and_resets_the_type) {
  Atom& a = atom("C");
  Atom& b = atom("H");
  // A fresh atom names the Molecule_impl prototype as its molecule until it is added to one.
  EXPECT_EQ(a.kit().molecule(), &Molecule_impl::prototype());
  Molecule& m = empty();
  m.set_mm_type(5);
  m.add_atom(a);
  EXPECT_EQ(m.mm_type(), 0);
  EXPECT_EQ(a.kit().molecule(), &m);

  m.set_mm_type(5);
  // Adding an atom that is already listed leaves both the list and the type number untouched.
  m.add_atom(a);  // already here: nothing at all
  EXPECT_EQ(m.mm_type(), 5);
  EXPECT_EQ(m.atom_count(), 1);

  m.add_atom(b);
  ASSERT_EQ(m.atom_count(), 2);
  EXPECT_EQ(&m.atom(0), &a);
  EXPECT_EQ(&m.atom(1), &b);
  EXPECT_EQ(flaw_description([&] { m.atom(2); }), "Index 2 is out of range: the molecule has 2 atoms.");
}

// The atom moves its link to the second molecule, but the first molecule's list still holds it.
TEST_F(Molecules, add_atom_leaves_the_atom_in_its_former_molecule) {
  Atom& a = atom("C");
  Molecule& first = molecule({&a});
  Molecule& second = molecule({&a});
  EXPECT_EQ(a.kit().molecule(), &second);
  EXPECT_EQ(first.atom_count(), 1);
  EXPECT_EQ(second.atom_count(), 1);
}

TEST_F(Molecules, remove_atom_hands_the_atom_to_the_placeholder_and_refuses_strangers) {
  Atom& a = atom("C");
  Atom& b = atom("O");
  Atom& stranger = atom("N");
  Molecule& m = molecule({&a, &b});
  m.set_mm_type(4);
  m.remove_atom(a);
  // The removed atom goes back to the prototype, and the type is reset because the list changed.
  EXPECT_EQ(a.kit().molecule(), &Molecule_impl::prototype());
  EXPECT_EQ(m.mm_type(), 0);
  ASSERT_EQ(m.atom_count(), 1);
  EXPECT_EQ(&m.atom(0), &b);

  Molecule& other = molecule({&stranger});
  m.set_mm_type(4);
  // Removing an atom the molecule does not list raises a flaw and changes neither the list, the
  // type nor the stranger's link.
  EXPECT_EQ(flaw_description([&] { m.remove_atom(stranger); }), "No such reference.");
  EXPECT_EQ(m.atom_count(), 1);
  EXPECT_EQ(m.mm_type(), 4);
  EXPECT_EQ(stranger.kit().molecule(), &other);
}

TEST_F(Molecules, drop_departed_atoms_keeps_in_order_the_atoms_that_still_name_the_molecule) {
  Atom& a = atom("C");
  Atom& b = atom("O");
  Atom& c = atom("N");
  Atom& d = atom("H");
  Molecule& m = molecule({&a, &b, &c, &d});
  m.set_mm_type(4);
  m.drop_departed_atoms();  // nobody left: nothing changes
  EXPECT_EQ(m.atom_count(), 4);
  EXPECT_EQ(m.mm_type(), 4);

  Molecule& other = molecule({&b});
  // b now names another molecule and d names the prototype, so only a and c still name m.
  d.kit().set_molecule(&Molecule_impl::prototype());
  m.drop_departed_atoms();
  ASSERT_EQ(m.atom_count(), 2);
  EXPECT_EQ(&m.atom(0), &a);
  EXPECT_EQ(&m.atom(1), &c);
  EXPECT_EQ(m.mm_type(), 0);
  EXPECT_EQ(b.kit().molecule(), &other);
}

TEST_F(Molecules, purges_drop_dead_atoms_and_residues_and_delete_nothing) {
  Atom& a = atom("C");
  Atom& b = atom("O");
  Atom& c = atom("N");
  Residue_impl r1, r2;
  r1.add_atom(a);
  r2.add_atom(b);
  Molecule& m = molecule({&a, &b, &c});
  m.rebuild_residues();
  ASSERT_EQ(m.residue_count(), 2);
  // b dies and so does r1, which held a. After the purges, m keeps a and c, and keeps only r2,
  // which held b.
  b.set_dead(true);
  r1.set_dead(true);
  m.purge_atoms();
  m.purge_residues();
  ASSERT_EQ(m.atom_count(), 2);
  EXPECT_EQ(&m.atom(0), &a);
  EXPECT_EQ(&m.atom(1), &c);
  ASSERT_EQ(m.residue_count(), 1);
  EXPECT_EQ(&m.residue(0), &r2);
  EXPECT_EQ(b.kit().molecule(), &m);  // the model deletes it: the link stays until then
}

TEST_F(Molecules, mass_and_charge_sum_over_the_atoms) {
  EXPECT_EQ(empty().mass(), 0);
  EXPECT_EQ(empty().charge(), 0);
  Atom& o = atom("O");
  Atom& h1 = atom("H");
  Atom& h2 = atom("H");
  o.set_charge(-0.834);
  h1.set_charge(0.417);
  h2.set_charge(0.417);
  const Molecule& water = molecule({&o, &h1, &h2});
  // Dynamics masses: hydrogens count at the 10 amu floor.
  EXPECT_DOUBLE_EQ(water.mass(), o.element().mass() + 10.0 + 10.0);
  // The charges sum to 0 only within rounding, hence the tolerance.
  EXPECT_NEAR(water.charge(), 0.0, 1e-15);
}

TEST_F(Molecules, formula_lists_symbols_in_byte_order_with_counts_above_one) {
  std::vector<Atom*> water = {&atom("O"), &atom("H"), &atom("H")};
  EXPECT_EQ(formula(molecule(water), false), "H2O");
  EXPECT_EQ(formula(molecule(water), true), "H<sub>2</sub>O");

  std::vector<Atom*> eicosane;
  for (int i = 0; i < 20; ++i) eicosane.push_back(&atom("C"));
  for (int i = 0; i < 42; ++i) eicosane.push_back(&atom("H"));
  EXPECT_EQ(formula(molecule(eicosane), false), "C20H42");
  EXPECT_EQ(formula(molecule(eicosane), true), "C<sub>20</sub>H<sub>42</sub>");

  // Byte order, not carbon first: "Br" < "C" < "Cl" < "H" < "N" < "Na" < "O".
  std::vector<Atom*> mixed;
  for (const char* e : {"Na", "O", "C", "Cl", "H", "N", "C", "Br", "H", "H"}) mixed.push_back(&atom(e));
  // Counts: Br 1, C 2, Cl 1, H 3, N 1, Na 1, O 1; counts of one are left out.
  EXPECT_EQ(formula(molecule(mixed), false), "BrC2ClH3NNaO");

  // No atoms give empty text even in HTML mode, and the stale text is gone.
  EXPECT_EQ(formula(empty(), true), "");
}

TEST_F(Molecules, rebuild_residues_lists_each_residue_once_in_order_of_first_atom) {
  std::vector<Atom*> a;
  for (int i = 0; i < 6; ++i) a.push_back(&atom("C"));
  Residue_impl r1, r2;
  // r2 owns the first atom, so it is listed before r1 although r1 is declared first.
  r2.add_atom(*a[0]);
  r2.add_atom(*a[1]);
  r1.add_atom(*a[2]);
  // a[3] is in no residue
  r2.add_atom(*a[4]);
  r1.add_atom(*a[5]);
  Molecule& m = molecule(a);
  m.rebuild_residues();
  ASSERT_EQ(m.residue_count(), 2);
  EXPECT_EQ(&m.residue(0), &r2);
  EXPECT_EQ(&m.residue(1), &r1);
  EXPECT_EQ(flaw_description([&] { m.residue(2); }), "Index 2 is out of range: the molecule has 2 residues.");

  Molecule& loose = molecule({a[3]});
  loose.rebuild_residues();
  EXPECT_EQ(loose.residue_count(), 0);
  m.remove_atom(*a[0]);
  m.remove_atom(*a[1]);
  m.remove_atom(*a[4]);
  m.rebuild_residues();  // the old list goes
  ASSERT_EQ(m.residue_count(), 1);
  EXPECT_EQ(&m.residue(0), &r1);
}

TEST_F(Molecules, clear_IDs_empties_the_molecule_ID_and_its_residue_IDs_only) {
  Atom& a = atom("C");
  Atom& b = atom("C");
  Residue_impl listed, elsewhere;
  listed.add_atom(a);
  listed.set_ID("12");
  elsewhere.add_atom(b);
  elsewhere.set_ID("13");
  Molecule& m = molecule({&a});
  m.set_ID("3");
  m.rebuild_residues();
  // Only residues in the molecule's list are cleared; elsewhere keeps its ID.
  m.clear_IDs();
  EXPECT_STREQ(m.ID().c_str(), "");
  EXPECT_STREQ(listed.ID().c_str(), "");
  EXPECT_STREQ(elsewhere.ID().c_str(), "13");
}

TEST_F(Molecules, move_and_rotate_every_atom_and_let_each_one_tell_its_listeners_and_views) {
  Atom& a = atom("C", 1, 0, 0);
  Atom& b = atom("O", 0, 2, 3);
  int moves = 0;
  for (Atom* x : {&a, &b}) x->kit().position_listeners().attach(new Counting_command(&moves));
  auto* view = new km_test::Recording_visual_atom(a.kit(), "view");
  a.kit().add_visual(view);
  Molecule& m = molecule({&a, &b});

  // a moves from (1,0,0) to (2,-1,0.5) and b to (1,1,3.5). Each atom runs its listener once and
  // a's view renews its geometry once.
  m.move(QV::Vector_3D_impl(1, -1, 0.5));
  EXPECT_DOUBLE_EQ(a.x(), 2);
  EXPECT_DOUBLE_EQ(a.y(), -1);
  EXPECT_DOUBLE_EQ(b.z(), 3.5);
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(view->count("renew_geometry"), 1);

  // A quarter turn about z through the origin (not through the molecule's centre).
  m.rotate(QV::Vector_3D_impl(0, 0, 2), std::acos(0.0));
  EXPECT_NEAR(a.x(), 1, 1e-12);
  EXPECT_NEAR(a.y(), 2, 1e-12);
  EXPECT_NEAR(b.x(), -1, 1e-12);
  EXPECT_NEAR(b.y(), 1, 1e-12);
  EXPECT_NEAR(b.z(), 3.5, 1e-12);
  EXPECT_EQ(moves, 4);
  EXPECT_EQ(view->count("renew_geometry"), 2);

  // Numbers that are not finite never reach the coordinates.
  const double nan = std::nan("");
  // Both calls raise a Flaw before any coordinate changes, so the values from the rotation stay.
  EXPECT_THROW(m.move(QV::Vector_3D_impl(nan, 0, 0)), QV::Flaw);
  EXPECT_THROW(m.rotate(QV::Vector_3D_impl(0, 0, 1), nan), QV::Flaw);
  EXPECT_NEAR(a.x(), 1, 1e-12);
  EXPECT_NEAR(b.x(), -1, 1e-12);
  EXPECT_FALSE(std::isnan(a.y() + b.y() + a.z() + b.z()));
}

// A serial is given when a molecule is first asked for it and kept; no two molecules share one, a
// new molecule (also a clone of a named one) has none, and asking whether it has one gives none.
TEST_F(Molecules, a_molecule_asked_for_its_serial_keeps_one_no_other_molecule_has) {
  Molecule& first = molecule({&atom("C")});
  Molecule& second = molecule({&atom("O")});
  Molecule& never_asked = molecule({&atom("N")});
  const unsigned a = first.serial();
  EXPECT_NE(a, 0u);
  EXPECT_FALSE(second.has_serial(a));
  const unsigned b = second.serial();
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(first.serial(), a);
  EXPECT_TRUE(first.has_serial(a));
  EXPECT_FALSE(first.has_serial(b));
  EXPECT_TRUE(second.has_serial(b));
  // 0 is never a serial, and an unasked molecule matches none.
  for (unsigned s : {0u, a, b}) EXPECT_FALSE(never_asked.has_serial(s)) << s;
  EXPECT_FALSE(first.has_serial(0));
  // The clone has no serial of its own until asked, and then gets a new one.
  std::unique_ptr<Molecule> copy(first.clone());
  EXPECT_FALSE(copy->has_serial(a));
  EXPECT_NE(copy->serial(), a);
  EXPECT_FALSE(never_asked.has_serial(copy->serial()));
}

// Only a molecule asked for a serial takes a number: the molecules a file or a detection makes by
// the million spend none of the count, which therefore lasts the run.
TEST_F(Molecules, molecules_never_asked_for_a_serial_spend_no_number) {
  const unsigned before = molecule({&atom("C")}).serial();
  for (int i = 0; i < 1000; ++i) molecule({&atom("H")});
  std::unique_ptr<Molecule> made(Molecule_impl().clone());
  // A gap of exactly 1 shows that the 1000 molecules and the clone took no serial.
  EXPECT_EQ(molecule({&atom("O")}).serial() - before, 1u);
}

// A file read before detection is a molecule per atom, so each byte of a molecule counts by the
// million: the serial lies where the type number's alignment leaves room, and the molecule is its
// parts and no more.
TEST_F(Molecules, a_molecule_holds_its_lists_id_and_numbers_in_no_more_room_than_they_take) {
  // Frame, the two extra table pointers, the ID text, the two short lists, the int type number and
  // the unsigned serial.
  const std::size_t parts = sizeof(QV::Living_frame) + 2 * sizeof(void*)  // its two other faces' table pointers
                            + sizeof(Text) + sizeof(QV::Short_list<QV::Atom>) + sizeof(QV::Short_list<QV::Residue>) +
                            sizeof(int) + sizeof(unsigned);
  const std::size_t align = alignof(Molecule_impl);
  // The size must be the sum rounded up to the alignment: with an alignment of 8, a sum of 60
  // rounds to 64.
  EXPECT_EQ(sizeof(Molecule_impl), (parts + align - 1) / align * align);
}
