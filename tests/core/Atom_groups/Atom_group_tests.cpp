/*
 * Tests for the plain atom, bond and molecule groups. An arbitrary group keeps every added item in
 * the order added, duplicates included, and refuses any index outside its list with a Flaw that
 * gives the index and the current count. All_atoms and Selected_atoms read their source group
 * once, when they are built, so later additions to the source or later selection changes do not
 * alter them. The atoms, bonds and molecules come from the Bonded_atoms fixture.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/All_atoms.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Atom_groups/Arbitrary_bond_group.h"
#include "Atom_groups/Arbitrary_molecular_group.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Selected_atoms.h"
#include "support/Bonded_atoms.h"
#include "support/Flaw_description.h"
#include "support/Recording_visuals.h"

#include <gtest/gtest.h>

using QV::Atom;
using km_test::flaw_description;

class Atom_groups : public km_test::Bonded_atoms {};

TEST_F(Atom_groups, an_arbitrary_group_lists_atoms_as_added_twice_if_added_twice) {
  Atom& a = atom("C");
  Atom& b = atom("O");
  QV::Arbitrary_atom_group g;
  EXPECT_EQ(g.atom_count(), 0);
  g.add(b);
  g.add(a);
  g.add(b);
  ASSERT_EQ(g.atom_count(), 3);
  EXPECT_EQ(&g.atom(0), &b);
  EXPECT_EQ(&g.atom(1), &a);
  EXPECT_EQ(&g.atom(2), &b);
  // Adding through the Expanded_atom_group reference goes into the same list, so the count rises
  // from 3 to 4.
  QV::Expanded_atom_group& expanded = g;  // the face collectors add through
  expanded.add(a);
  EXPECT_EQ(g.atom_count(), 4);
}

TEST_F(Atom_groups, refuse_an_index_outside_their_lists) {
  Atom& a = atom("C");
  Atom& b = atom("C");
  QV::Arbitrary_atom_group g;
  g.add(a);
  // A negative index is refused with the same message form as one past the end.
  EXPECT_EQ(flaw_description([&] { g.atom(1); }), "Index 1 is out of range: the group has 1 atoms.");
  EXPECT_EQ(flaw_description([&] { g.atom(-1); }), "Index -1 is out of range: the group has 1 atoms.");

  QV::Arbitrary_bond_group bonds;
  EXPECT_EQ(flaw_description([&] { bonds.bond(0); }), "Index 0 is out of range: the group has 0 bonds.");
  QV::Bond& ab = bond(a, b);
  bonds.add(ab);
  EXPECT_EQ(bonds.bond_count(), 1);
  EXPECT_EQ(&bonds.bond(0), &ab);

  QV::Arbitrary_molecular_group molecules;
  EXPECT_EQ(flaw_description([&] { molecules.molecule(0); }), "Index 0 is out of range: the group has 0 molecules.");
  QV::Molecule& m = molecule({&a});
  molecules.add(m);
  // A molecule added twice counts twice, as a repeated atom does.
  molecules.add(m);
  EXPECT_EQ(molecules.molecule_count(), 2);
  EXPECT_EQ(&molecules.molecule(1), &m);
}

TEST_F(Atom_groups, all_atoms_copies_the_source_order_and_shows_atoms_that_have_drawings) {
  Atom& a = atom("C");
  Atom& b = atom("N");
  auto* view = new km_test::Recording_visual_atom(b.kit(), "view");
  b.kit().add_visual(view);
  QV::Arbitrary_atom_group source;
  source.add(b);
  source.add(a);

  const QV::All_atoms all(source);
  source.add(a);  // later changes of the source do not reach the copy
  ASSERT_EQ(all.atom_count(), 2);
  EXPECT_EQ(&all.atom(0), &b);
  EXPECT_EQ(&all.atom(1), &a);
  // Only b has a visual, and building All_atoms gave it a single "show" call.
  EXPECT_EQ(view->calls, (std::vector<std::string>{"show 1"}));
  EXPECT_EQ(flaw_description([&] { all.atom(2); }), "Index 2 is out of range: the group has 2 atoms.");
}

TEST_F(Atom_groups, selected_atoms_are_those_selected_when_the_group_was_made) {
  Atom& a = atom("C");
  Atom& b = atom("N");
  Atom& c = atom("O");
  QV::Arbitrary_atom_group model;
  for (Atom* x : {&a, &b, &c}) model.add(*x);
  c.kit().set_selected(true);
  a.kit().set_selected(true);

  const QV::Selected_atoms selected(model);
  // These selection changes come after the group was built: b now selected, a deselected, yet the
  // group still holds a and c.
  b.kit().set_selected(true);
  a.kit().set_selected(false);
  ASSERT_EQ(selected.atom_count(), 2);
  EXPECT_EQ(&selected.atom(0), &a);  // model order, not selection order
  EXPECT_EQ(&selected.atom(1), &c);
  EXPECT_EQ(QV::Selected_atoms(model).atom_count(), 2);  // b and c now
}
