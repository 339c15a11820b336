/*
 * Checks the default bond made from the registered Bond prototype. Creating a bond adds it to both
 * atoms' partner and bond lists at matching positions, deleting it takes it out of both, and clone
 * gives a bare single bond with a fresh identity. Further tests cover the refusals (a self bond, a
 * repeated pair, a bad index, a missing ID prototype), the all-or-nothing create_all, visuals
 * copied from a prototype's kit, and selection, picking and freezing, which a bond's kit reads
 * from its two atoms or passes on to them. The Engine_prototypes fixture supplies the prototypes,
 * a user whose reports are read, and a log.
 */
#include "Atom/Atom_impl.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Default_bond.h"
#include "Factory/Prototype_repository.h"
#include "support/Engine_prototypes.h"
#include "support/Flaw_description.h"
#include "support/Recording_visuals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using km_test::Recording_visual_atom;
using km_test::Recording_visual_bond;
using QV::Atom_impl;
using QV::Bond;
using QV::Default_bond;
using QV::Element;
using QV::Order;

// Three unbound atoms of different elements, made fresh for each test; every test binds them as it
// needs.
class Bonds : public km_test::Engine_prototypes {
 protected:
  Atom_impl a{Element("C")};
  Atom_impl b{Element("N")};
  Atom_impl c{Element("O")};
  // The registered Bond prototype. It has no atoms, and its kit has no visuals, so bonds created
  // from it start without drawings.
  const Bond& prototype = QV::prototype<Bond>();

  // order() fills the Order passed in and returns that same object, so this helper hands back the
  // bond's order by value.
  static Order order_of(const Bond& bond) {
    Order o;
    return bond.order(o);
  }
};

TEST_F(Bonds, a_new_bond_registers_with_both_atoms_and_leaves_them_when_deleted) {
  // A first bond gives a its partner c at index 0, so the new bond must land at index 1 and then
  // shift back when this later bond is deleted.
  std::unique_ptr<Bond> earlier(prototype.create(a, c, Order::Single));
  ASSERT_EQ(a.bound_count(), 1);

  // Held by a raw pointer because the test deletes it by hand to watch it leave both atoms.
  Bond* bond = prototype.create(a, b, Order::Double);
  ASSERT_EQ(bond->atom_count(), 2);
  EXPECT_EQ(&bond->atom(0), &a);
  EXPECT_EQ(&bond->atom(1), &b);
  ASSERT_EQ(a.bound_count(), 2);
  ASSERT_EQ(b.bound_count(), 1);
  EXPECT_EQ(&a.bound(1), &b);
  EXPECT_EQ(&a.bond(1), bond);
  EXPECT_EQ(&b.bound(0), &a);
  EXPECT_EQ(&b.bond(0), bond);
  EXPECT_EQ(order_of(*bond), Order::Double);
  EXPECT_TRUE(bond->is_alive());
  // A bond fresh from create has no owner until some group takes it.
  EXPECT_EQ(bond->owner(), nullptr);

  // The bond's destructor unregisters it: a keeps only c and the first bond, b keeps nothing, and
  // no report reaches the user.
  delete bond;
  ASSERT_EQ(a.bound_count(), 1);
  EXPECT_EQ(&a.bound(0), &c);
  EXPECT_EQ(&a.bond(0), earlier.get());
  EXPECT_EQ(b.bound_count(), 0);
  EXPECT_TRUE(a.invariant());
  EXPECT_TRUE(user->reports.empty());
}

// The partner list and the bond list of an atom must stay parallel after a removal from the
// middle, not only from the end.
TEST_F(Bonds, deleting_a_middle_bond_keeps_partners_and_bonds_at_matching_indices) {
  Atom_impl d{Element("H")};
  std::unique_ptr<Bond> ab(prototype.create(a, b, Order::Single));
  Bond* ac = prototype.create(c, a, Order::Single);  // a is the second atom here
  std::unique_ptr<Bond> ad(prototype.create(a, d, Order::Single));
  EXPECT_EQ(&c.bound(0), &a);
  // Removing ac from a's lists moves ad from index 2 to index 1; the loop checks that the partner
  // moved with it.
  delete ac;
  ASSERT_EQ(a.bound_count(), 2);
  for (int i = 0; i < a.bound_count(); ++i) {
    const Bond& bond = a.bond(i);
    // Works out a's partner from the bond itself, so the check holds whichever end of the bond a
    // occupies.
    const QV::Atom& other = &bond.atom(0) == &a ? bond.atom(1) : bond.atom(0);
    EXPECT_EQ(&a.bound(i), &other) << i;
  }
  EXPECT_EQ(c.bound_count(), 0);
}

// Both the atomless prototype and a triple bond between a and b clone to an atomless single
// Default_bond.
TEST_F(Bonds, a_clone_is_a_single_bond_without_atoms_whatever_the_original) {
  std::unique_ptr<Bond> triple(prototype.create(a, b, Order::Triple));
  for (const Bond* original : {&prototype, static_cast<const Bond*>(triple.get())}) {
    std::unique_ptr<Bond> copy(original->clone());
    EXPECT_EQ(order_of(*copy), Order::Single);
    EXPECT_EQ(copy->atom_count(), 0);
    // Each clone gets its own identity, not a copy of the original's.
    EXPECT_FALSE(copy->id() == original->id());
    EXPECT_NE(dynamic_cast<Default_bond*>(copy.get()), nullptr);
  }
  EXPECT_EQ(a.bound_count(), 1);  // cloning registers nothing
}

// Every refusal must come before the bond is registered: after each attempt, both atoms still list
// only the first bond.
TEST_F(Bonds, a_self_bond_or_a_second_bond_between_the_same_atoms_is_refused_before_registering) {
  std::unique_ptr<Bond> first(prototype.create(a, b, Order::Single));
  const struct {
    Atom_impl* from;
    Atom_impl* to;
    const char* message;
  } cases[] = {{&a, &a, "A bond can not join an atom to itself."},
               {&a, &b, "The two atoms are bound already: a second bond is refused."},
               {&b, &a, "The two atoms are bound already: a second bond is refused."}};
  // Inside the loop, c names the case, not the fixture's oxygen atom.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // flaw_description runs the lambda and yields the description of the flaw it raises. The
    // delete only matters if create were to return a bond.
    EXPECT_EQ(km_test::flaw_description([&] { delete prototype.create(*c.from, *c.to, Order::Double); }), c.message);
    ASSERT_EQ(a.bound_count(), 1);
    ASSERT_EQ(b.bound_count(), 1);
    EXPECT_EQ(&a.bond(0), first.get());
    EXPECT_EQ(&b.bond(0), first.get());
  }
  EXPECT_TRUE(user->reports.empty());
}

// Identities differ between bonds, between a bond and its prototype, and between a bond and an
// atom.
TEST_F(Bonds, every_bond_has_its_own_identity) {
  std::unique_ptr<Bond> first(prototype.create(a, b, Order::Single));
  std::unique_ptr<Bond> second(prototype.create(a, c, Order::Single));
  EXPECT_TRUE(first->id() == first->id());
  EXPECT_FALSE(first->id() == second->id());
  EXPECT_FALSE(first->id() == prototype.id());
  EXPECT_FALSE(first->id() == a.id());
}

// A prototype's visuals are copied into every bond it creates or clones, one copy per view, in the
// same order.
TEST_F(Bonds, new_bonds_and_clones_are_drawn_in_every_view_of_the_original) {
  Default_bond view_prototype;
  auto* first = new Recording_visual_bond(view_prototype.kit(), "view 1");
  auto* second = new Recording_visual_bond(view_prototype.kit(), "view 2");
  view_prototype.kit().add_visual(first);
  view_prototype.kit().add_visual(second);

  // Each of the two recorded visuals is cloned here once and again for the clone below, so each
  // records "clone" twice.
  std::unique_ptr<Bond> created(view_prototype.create(a, b, Order::Aromatic));
  std::unique_ptr<Bond> cloned(view_prototype.clone());
  for (const Bond* bond : {created.get(), cloned.get()}) {
    const QV::Visual_bond_composite& visuals = bond->kit().visuals();
    ASSERT_EQ(visuals.size(), 2);
    for (int i = 0; i < 2; ++i) {
      const auto* v = dynamic_cast<const Recording_visual_bond*>(&visuals.at(i));
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(v->label, i == 0 ? "view 1" : "view 2");
      // Each copied visual points at the new bond's kit, not at the prototype's.
      EXPECT_EQ(&v->kit(), &bond->kit());
    }
  }
  EXPECT_EQ(first->calls, (std::vector<std::string>{"clone", "clone"}));
  EXPECT_EQ(second->calls, (std::vector<std::string>{"clone", "clone"}));
  std::unique_ptr<Bond> plain(prototype.create(b, c, Order::Single));
  // The fixture prototype has no visuals, so nothing is drawn for its bonds.
  EXPECT_EQ(plain->kit().visuals().size(), 0);
}

// Many bonds made at once are made as create makes them, in order; when one pair can not be
// bonded, none of the bonds is left and the atoms list what they listed before.
TEST_F(Bonds, create_all_makes_every_bond_in_order_or_none) {
  Default_bond view_prototype;
  view_prototype.kit().add_visual(new Recording_visual_bond(view_prototype.kit(), "view"));
  Atom_impl d{Element("H")};
  // Three pairs: (a,b), (a,c) and (c,d), all bonded with a double order.
  std::vector<Bond*> made = view_prototype.create_all({&a, &a, &c}, {&b, &c, &d}, Order::Double);
  // The vector of unique_ptrs takes ownership, so the bonds are freed at the end of the test.
  std::vector<std::unique_ptr<Bond>> owned(made.begin(), made.end());
  ASSERT_EQ(made.size(), 3u);
  const Atom_impl* firsts[] = {&a, &a, &c};
  const Atom_impl* seconds[] = {&b, &c, &d};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(&made[i]->atom(0), firsts[i]);
    EXPECT_EQ(&made[i]->atom(1), seconds[i]);
    EXPECT_EQ(order_of(*made[i]), Order::Double);
    EXPECT_EQ(made[i]->kit().visuals().size(), 1);
    for (int k = 0; k < i; ++k) EXPECT_FALSE(made[i]->id() == made[k]->id());
  }
  // a's second bond is made[1] because made[0] came first. c was bound to a by made[1] before d,
  // so made[2] sits at c's index 1.
  EXPECT_EQ(&a.bond(1), made[1]);
  EXPECT_EQ(&c.bond(1), made[2]);

  // e starts unbound. In the call below, the first two pairs (e,d) and (d,b) are legal, so their
  // bonds must be undone when the third fails.
  Atom_impl e{Element("H")};
  // The third pair is bonded already.
  EXPECT_EQ(km_test::flaw_description([&] { prototype.create_all({&e, &d, &a}, {&d, &b, &b}, Order::Single); }),
            "The two atoms are bound already: a second bond is refused.");
  // Counts match the state before the call: e has nothing, d keeps only c, and b keeps only a.
  EXPECT_EQ(e.bound_count(), 0);
  EXPECT_EQ(d.bound_count(), 1);
  EXPECT_EQ(b.bound_count(), 1);
  // One first atom against no second atoms: the list lengths differ and nothing is made.
  EXPECT_EQ(km_test::flaw_description([&] { prototype.create_all({&e}, {}, Order::Single); }),
            "The two atom lists of the bonds to make differ in length.");
  // Two empty lists are allowed and give an empty result without a flaw.
  EXPECT_TRUE(prototype.create_all({}, {}, Order::Single).empty());
}

// The visual is added after create, so its journal shows only what set_order triggers.
TEST_F(Bonds, set_order_stores_and_renews_the_drawings_once) {
  std::unique_ptr<Bond> bond(prototype.create(a, b, Order::Single));
  auto* visual = new Recording_visual_bond(bond->kit(), "v");
  bond->kit().add_visual(visual);
  bond->set_order(Order::Amide);
  EXPECT_EQ(order_of(*bond), Order::Amide);
  // One renewal pass: view, then geometry, then update, each exactly once.
  EXPECT_EQ(visual->calls, (std::vector<std::string>{"renew_view", "renew_geometry", "update"}));

  // Starting from Dummy shows that order() overwrites the argument and returns that same object.
  Order out(Order::Dummy);
  EXPECT_EQ(&bond->order(out), &out);
  EXPECT_EQ(out, Order::Amide);
}

// Selected and picked are read from the atoms, both of which must carry the state; one atom alone
// is not enough.
TEST_F(Bonds, a_bond_is_selected_picked_or_frozen_only_through_both_atoms) {
  std::unique_ptr<Bond> bond(prototype.create(a, b, Order::Single));
  QV::Bond_kit& kit = bond->kit();
  EXPECT_EQ(&kit.bond(), bond.get());
  EXPECT_FALSE(kit.is_selected());
  // Only a is selected, so the bond is not yet.
  a.kit().set_selected(true);
  EXPECT_FALSE(kit.is_selected());
  b.kit().set_selected(true);
  EXPECT_TRUE(kit.is_selected());

  a.kit().set_picked(true);
  EXPECT_FALSE(kit.is_picked());
  b.kit().set_picked(true);
  EXPECT_TRUE(kit.is_picked());

  a.kit().set_frozen(true);
  EXPECT_FALSE(kit.both_atoms_frozen());
  b.kit().set_frozen(true);
  EXPECT_TRUE(kit.both_atoms_frozen());

  // A prototype without atoms counts as picked.
  EXPECT_TRUE(QV::prototype<Bond>().kit().is_picked());
}

// The shared journal orders the calls of all three visuals, so the renewal sequence can be checked
// across atoms and the bond.
TEST_F(Bonds, selecting_a_bond_selects_both_atoms_and_renews_its_drawings_last) {
  std::unique_ptr<Bond> bond(prototype.create(a, b, Order::Single));
  km_test::Call_journal journal;
  a.kit().add_visual(new Recording_visual_atom(a.kit(), "a", &journal));
  b.kit().add_visual(new Recording_visual_atom(b.kit(), "b", &journal));
  bond->kit().add_visual(new Recording_visual_bond(bond->kit(), "bond", &journal));

  // Setting the bond selected sets both atoms selected; each atom's renewal also renews the bond,
  // and the bond renews once more after both.
  bond->kit().set_selected(true);
  EXPECT_TRUE(a.kit().is_selected());
  EXPECT_TRUE(b.kit().is_selected());
  EXPECT_TRUE(bond->kit().is_selected());
  // Each atom renews itself and its bonds; then the bond renews once more.
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"a.renew_view", "bond.renew_view", "b.renew_view",
                                                     "bond.renew_view", "bond.renew_view"}));
  bond->kit().set_selected(false);
  EXPECT_FALSE(a.kit().is_selected());
  EXPECT_FALSE(b.kit().is_selected());
}

// The table sets CA with C and N with CA as backbone pairs, while any pair with O, or CB with OG,
// is not.
TEST_F(Bonds, both_backbone_needs_two_backbone_atoms) {
  const struct {
    const char* first;
    const char* second;
    bool backbone;
  } cases[] = {{"CA", "C", true}, {"N", "CA", true}, {"CA", "O", false}, {"O", "CA", false}, {"CB", "OG", false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.first) + "-" + k.second);
    // Both atoms are carbon, so only the PDB names differ between cases.
    Atom_impl x{Element("C")}, y{Element("C")};
    x.kit().set_pdb_attributes(new QV::Pdb_attributes);
    x.kit().pdb().set_name(k.first);
    y.kit().set_pdb_attributes(new QV::Pdb_attributes);
    y.kit().pdb().set_name(k.second);
    std::unique_ptr<Bond> bond(prototype.create(x, y, Order::Single));
    EXPECT_EQ(bond->both_backbone(), k.backbone);
  }
  // The prototype has no atoms, so it has no backbone pair.
  EXPECT_FALSE(prototype.both_backbone());
}

// Valid indices for a bond with two atoms are 0 and 1. Both -1 and 2 fail, and the message gives
// the index and the count.
TEST_F(Bonds, a_wrong_atom_index_fails) {
  std::unique_ptr<Bond> bond(prototype.create(a, b, Order::Single));
  for (int i : {-1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(km_test::flaw_description([&] { bond->atom(i); }),
              "Index " + std::to_string(i) + " is out of range: the bond has 2 atoms.");
  }
  // The atomless prototype refuses even index 0.
  EXPECT_EQ(km_test::flaw_description([&] { prototype.atom(0); }),
            "Index 0 is out of range: the bond has 0 atoms.");
}

// With no ID prototype registered, a bond can not take an identity.
TEST_F(Bonds, need_a_registered_identity_prototype) {
  empty_repository();
  // Both constructors fail with the repository's description of the missing ID prototype.
  EXPECT_EQ(km_test::flaw_description([] { Default_bond bond; }), "'class QV::ID *' and 'void' are different types.");
  EXPECT_EQ(km_test::flaw_description([&] { Default_bond bond(a, b, Order::Single); }),
            "'class QV::ID *' and 'void' are different types.");
  EXPECT_EQ(a.bound_count(), 0);  // nothing registered
  EXPECT_EQ(b.bound_count(), 0);
}

// Deleting a bond that one atom has already dropped still removes it from the other atom and
// reports instead of throwing.
TEST_F(Bonds, a_bond_whose_atoms_no_longer_list_it_reports_that_and_goes) {
  Bond* bond = prototype.create(a, b, Order::Single);
  // Only a forgets the bond; b still lists it.
  a.clear_bonds();
  EXPECT_NO_THROW(delete bond);
  EXPECT_EQ(b.bound_count(), 0);  // the partner that still listed it is cleaned up
  ASSERT_EQ(user->reports.size(), 1u);
  const std::string& report = user->reports[0];
  // rfind with a start position of 0 only matches at the front, so this checks that the report
  // begins with this error line.
  EXPECT_EQ(report.rfind("error: A deleted bond was not listed by its atoms:\n", 0), 0u) << report;
  EXPECT_NE(report.find("No such reference."), std::string::npos);
}

// With no user to report to, the same message goes to the log instead.
TEST_F(Bonds, without_a_user_the_failure_to_leave_goes_to_the_log) {
  std::unique_ptr<Bond> bond(prototype.create(a, b, Order::Single));
  b.clear_bonds();
  // A repository holding only the prototypes: no user to tell.
  QV::Prototype_repository::instance().restart();
  // After the repository restart the user instance is dropped, so the bond's destructor has no
  // user to tell.
  QV::User::forget_instance();
  log.clear();
  // Deleting still takes the bond out of a even though b no longer lists it.
  EXPECT_NO_THROW(bond.reset());
  EXPECT_EQ(a.bound_count(), 0);
  EXPECT_NE(log.all().find("A deleted bond was not listed by its atoms:"), std::string::npos) << log.all();
}
