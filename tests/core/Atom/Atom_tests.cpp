/*
 * Exercises Atom_impl: construction, mass and the scoped minimum-mass floor, names and identity,
 * and what cloning copies and drops. It also covers element and charge changes, the backbone test,
 * and moves that do or do not renew views and listeners. Rotation and transform are checked
 * against Transform_matrix_3D. The remaining tests cover the paired lists of bound atoms and
 * bonds, and the detach and release paths through observers and owner records. Most tests build a
 * Scene, which ties one atom to two bonds, a recording visual on each and counting listeners. The
 * scene's recorded calls are cleared before the step under test, so only that step's effects are
 * compared.
 */
#include "Atom/Atom_impl.h"
#include "Atom/Minimum_mass.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Default_bond.h"
#include "Atom_groups/Molecule_impl.h"
#include "Atom_groups/Residue_impl.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Transform_matrix_3D.h"
#include "Util/Numeric_tolerances.h"
#include "support/Engine_prototypes.h"
#include "support/Flaw_description.h"
#include "support/Recording_visuals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using km_test::Recording_visual_atom;
using km_test::Recording_visual_bond;
using QV::Atom;
using QV::Atom_impl;
using QV::Element;
using QV::Point_3D_impl;
using QV::Vector_3D_impl;

namespace {

// pi comes from acos(-1), so expected turns are exact up to rounding. NaN and the infinities feed
// the non-finite checks.
const double pi = std::acos(-1.0);
const double not_a_number = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// Counts its runs.
struct Counter : QV::Command {
  explicit Counter(int& n) : runs(n) {}
  void execute() override { ++runs; }
  int& runs;
};

// Appends its name to a shared list.
struct Teller : QV::Command {
  Teller(std::vector<std::string>& l, std::string n) : log(l), name(std::move(n)) {}
  void execute() override { log.push_back(name); }
  std::vector<std::string>& log;
  std::string name;
};

// The default tolerance of 1e-12 absorbs rounding in rotations. Passing 0 demands exact equality,
// used where no arithmetic should reach the coordinates.
void expect_at(const Atom& a, double x, double y, double z, double tolerance = 1e-12) {
  EXPECT_NEAR(a.x(), x, tolerance);
  EXPECT_NEAR(a.y(), y, tolerance);
  EXPECT_NEAR(a.z(), z, tolerance);
}

}  // namespace

class Atoms : public km_test::Engine_prototypes {
 protected:
  // An atom at (1, 2, 3) with two bonds, one recording visual per view and counted listeners.
  struct Scene {
    Atom_impl centre{Element("C")};
    Atom_impl left{Element("H")};
    Atom_impl right{Element("O")};
    // The bonds are declared after the atoms, so they are destroyed first while the atoms they
    // name still exist.
    std::unique_ptr<QV::Bond> to_left, to_right;
    // The scene keeps these pointers only to read and clear the recorded calls; it never deletes
    // them.
    Recording_visual_atom* visual = nullptr;
    Recording_visual_bond* left_visual = nullptr;
    Recording_visual_bond* right_visual = nullptr;
    // Each counter is bound by reference into one Counter listener attached in the constructor.
    int moved = 0, charged = 0, changed = 0;

    Scene() {
      centre.set_position(1, 2, 3);
      // The prototype's create makes bonds that centre lists in creation order: left at index 0
      // and right at index 1.
      QV::Default_bond prototype;
      to_left.reset(prototype.create(centre, left, QV::Order::Single));
      to_right.reset(prototype.create(centre, right, QV::Order::Double));
      visual = new Recording_visual_atom(centre.kit(), "atom");
      centre.kit().add_visual(visual);
      left_visual = new Recording_visual_bond(to_left->kit(), "left");
      to_left->kit().add_visual(left_visual);
      right_visual = new Recording_visual_bond(to_right->kit(), "right");
      to_right->kit().add_visual(right_visual);
      centre.kit().position_listeners().attach(new Counter(moved));
      centre.kit().charge_listeners().attach(new Counter(charged));
      centre.kit().element_listeners().attach(new Counter(changed));
    }
    void forget_calls() {
      visual->calls.clear();
      left_visual->calls.clear();
      right_visual->calls.clear();
    }
    // The atom's drawings and each bond's drawings were renewed once, and the listeners told once.
    void expect_renewed_once() const {
      EXPECT_EQ(visual->calls, std::vector<std::string>{"renew_geometry"});
      // A loud move is expected to give each bond visual renew_view, renew_geometry and update, in
      // that order. Only moved is checked here, since moves are not expected to run the charge or
      // element listeners.
      const std::vector<std::string> bond_renewal{"renew_view", "renew_geometry", "update"};
      EXPECT_EQ(left_visual->calls, bond_renewal);
      EXPECT_EQ(right_visual->calls, bond_renewal);
      EXPECT_EQ(moved, 1);
    }
    void expect_untouched() const {
      EXPECT_TRUE(visual->calls.empty());
      EXPECT_TRUE(left_visual->calls.empty());
      EXPECT_TRUE(right_visual->calls.empty());
      EXPECT_EQ(moved, 0);
    }
  };
};

// A carbon's mass comes from its element, and its dynamics mass equals that mass because 12.011 is
// above the floor. A default-made atom has the Unknown element.
TEST_F(Atoms, a_new_carbon_starts_empty_at_the_origin) {
  Atom_impl c(Element("C"));
  EXPECT_EQ(c.element(), Element("C"));
  EXPECT_EQ(c.charge(), 0);
  EXPECT_STREQ(c.name().c_str(), "");
  EXPECT_FALSE(c.has_name());
  expect_at(c, 0, 0, 0, 0);
  EXPECT_EQ(c.bound_count(), 0);
  EXPECT_DOUBLE_EQ(c.mass(), 12.011);
  EXPECT_DOUBLE_EQ(c.dynamics_mass(), 12.011);
  EXPECT_FALSE(c.has_owner_record());
  EXPECT_EQ(c.observers().size(), 0);
  EXPECT_TRUE(c.is_alive());
  EXPECT_EQ(&c.kit().atom(), &c);
  EXPECT_TRUE(c.invariant());

  Atom_impl unknown;
  EXPECT_EQ(unknown.element(), Element());
  EXPECT_STREQ(unknown.element().symbol(), "Unknown");
}

// While the floor is on, each case expects the dynamics mass to be the larger of the mass and 10.
// Hydrogen's 1.007947 becomes 10, and argon's 39.948 stays. A nonzero override replaces the
// element mass, with 0 meaning no override. Dummy reads mass 0 and Unknown reads mass 1.
TEST_F(Atoms, the_dynamics_mass_is_never_below_ten) {
  const struct {
    const char* symbol;
    double override_mass;
    double mass;
    double dynamics_mass;
  } cases[] = {
      {"C", 0, 12.011, 12.011},       {"H", 0, 1.007947, 10.0},    {"H", 2.0, 2.0, 10.0},
      {"C", 15.5, 15.5, 15.5},        {"O", 9.99, 9.99, 10.0},     {"O", 10.0, 10.0, 10.0},
      {"Dummy", 0, 0, 10.0},          {"Unknown", 0, 1, 10.0},     {"Ar", 0, 39.948, 39.948},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.symbol) + " override " + std::to_string(c.override_mass));
    Atom_impl a{Element(c.symbol)};
    a.kit().set_mass_override(c.override_mass);
    EXPECT_DOUBLE_EQ(a.mass(), c.mass);
    EXPECT_DOUBLE_EQ(a.dynamics_mass(), c.dynamics_mass);
    // Reading through the Material_point base checks that the call through the base applies the
    // same floor.
    const QV::Material_point& point = a;
    EXPECT_DOUBLE_EQ(point.dynamics_mass(), c.dynamics_mass);
    {
      // With the floor off, for one scope, dynamics takes the mass as it is.
      const QV::Minimum_mass_setting off(false);
      EXPECT_DOUBLE_EQ(a.dynamics_mass(), c.mass);
    }
    EXPECT_DOUBLE_EQ(a.dynamics_mass(), c.dynamics_mass);
  }
}

// Minimum_mass_setting is a scoped guard. It sets use_minimum_mass and puts back the value it
// found when destroyed, also during unwinding from a throw. Nested guards restore in reverse
// order.
TEST_F(Atoms, the_floor_setting_comes_back_when_its_scope_ends_by_a_failure_and_nests) {
  ASSERT_TRUE(QV::use_minimum_mass);
  try {
    const QV::Minimum_mass_setting off(false);
    {
      const QV::Minimum_mass_setting on(true);
      EXPECT_TRUE(QV::use_minimum_mass);
    }
    EXPECT_FALSE(QV::use_minimum_mass);
    throw 1;
  } catch (int) {
  }
  EXPECT_TRUE(QV::use_minimum_mass);
  // The guards change only the switch, never the floor value.
  EXPECT_EQ(QV::minimum_mass, 10.0);
}

// Only a single dash on its own becomes an empty name; '--' and ' -' are kept as given.
TEST_F(Atoms, a_dash_is_no_name) {
  Atom_impl a{Element("C")};
  const struct {
    const char* given;
    const char* stored;
  } cases[] = {{"CA", "CA"}, {"-", ""}, {"", ""}, {"--", "--"}, {" -", " -"}, {"C1'", "C1'"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    a.set_name(c.given);
    EXPECT_STREQ(a.name().c_str(), c.stored);
    EXPECT_EQ(a.has_name(), c.stored[0] != '\0');
  }
}

// An atom's id also differs from the ID prototype and from the id of the Atom prototype.
TEST_F(Atoms, every_atom_has_its_own_identity) {
  Atom_impl a{Element("C")}, b{Element("C")};
  EXPECT_TRUE(a.id() == a.id());
  EXPECT_FALSE(a.id() == b.id());
  EXPECT_FALSE(a.id() == QV::prototype<QV::ID>());
  EXPECT_FALSE(a.id() == QV::prototype<Atom>().id());
}

// Both constructors need an ID prototype from the repository. With the repository emptied, they
// fail with a type-mismatch message.
TEST_F(Atoms, need_a_registered_identity_prototype) {
  empty_repository();
  EXPECT_EQ(km_test::flaw_description([] { Atom_impl a{Element("C")}; }),
            "'class QV::ID *' and 'void' are different types.");
  EXPECT_EQ(km_test::flaw_description([] { Atom_impl a; }), "'class QV::ID *' and 'void' are different types.");
}

// placeholder() is expected to return the same Unknown atom on every call.
TEST_F(Atoms, the_placeholder_is_one_unknown_atom) {
  Atom_impl& p = Atom_impl::placeholder();
  EXPECT_EQ(&p, &Atom_impl::placeholder());
  EXPECT_STREQ(p.element().symbol(), "Unknown");
}

// Every kit field and both records are set, then both clone() and clone(Element) are checked. Each
// must keep the values listed first and drop the rest.
TEST_F(Atoms, a_clone_copies_charge_position_kit_values_and_records) {
  Atom_impl a{Element("C")};
  a.set_charge(0.3);
  a.set_position(1, 2, 3);
  a.set_name("CA");
  QV::Atom_kit& kit = a.kit();
  kit.set_number(7);
  kit.set_mot_type_index(3);
  kit.set_mot_type_name("CT");
  kit.set_flags(2048 | 1);
  kit.set_fine_type_id(5);
  kit.set_mass_override(13.5);
  kit.set_induction_quantity(0.25);
  kit.set_comment("a comment");
  kit.set_selected(true);
  kit.set_picked(true);
  kit.set_frozen(true);
  kit.set_overlaps(true);
  kit.set_nonbonded_weight(0.5);
  kit.force().set_x(4);
  kit.velocity().set_y(5);
  QV::Molecule_impl molecule;
  QV::Residue_impl residue;
  kit.set_molecule(&molecule);
  kit.set_residue(&residue);
  QV::Pdb_attributes* pdb = new QV::Pdb_attributes;
  pdb->set_name("CA");
  pdb->set_residue_name("GLY");
  pdb->set_residue_number(12);
  pdb->set_chain_id('B');
  pdb->set_number(99);
  kit.set_pdb_attributes(pdb);
  kit.hyperchem().set_number(4);
  kit.hyperchem().set_name("CA");
  kit.hyperchem().set_type("CT");
  kit.hyperchem().set_flags("s");
  int listened = 0;
  kit.position_listeners().attach(new Counter(listened));
  kit.charge_listeners().attach(new Counter(listened));
  Atom_impl partner{Element("O")};
  QV::Default_bond bond(a, partner, QV::Order::Double);
  a.observers().append(nullptr);  // an observer slot: observers are never copied

  // One loop covers clone() with the same element and clone(Element) with nitrogen; apart from the
  // element, the expectations are the same.
  for (const char* symbol : {"C", "N"}) {
    SCOPED_TRACE(symbol);
    std::unique_ptr<Atom> copy(std::string(symbol) == "C" ? a.clone() : a.clone(Element(symbol)));
    EXPECT_EQ(copy->element(), Element(symbol));
    EXPECT_FALSE(copy->id() == a.id());
    EXPECT_DOUBLE_EQ(copy->charge(), 0.3);
    expect_at(*copy, 1, 2, 3, 0);
    // The name is not copied, and neither is the micro-object type name, though its index is.
    EXPECT_FALSE(copy->has_name());
    const QV::Atom_kit& k = copy->kit();
    EXPECT_EQ(&k.atom(), copy.get());
    EXPECT_EQ(k.number(), 7);
    EXPECT_EQ(k.mot_type_index(), 3);
    EXPECT_STREQ(k.mot_type_name().c_str(), "");
    EXPECT_EQ(k.flags(), 2048u | 1u);
    EXPECT_EQ(k.fine_type_id(), 5);
    EXPECT_DOUBLE_EQ(k.mass_override(), 13.5);
    EXPECT_DOUBLE_EQ(k.induction_quantity(), 0.25);
    // Not copied: the comment, the states, the marks, the vectors, the links.
    EXPECT_STREQ(k.comment().c_str(), "");
    EXPECT_FALSE(k.is_selected());
    EXPECT_FALSE(k.is_picked());
    EXPECT_FALSE(k.is_frozen());
    EXPECT_FALSE(k.overlaps());
    EXPECT_DOUBLE_EQ(k.nonbonded_weight(), 1.0);
    EXPECT_EQ(k.force().x(), 0);
    EXPECT_EQ(k.velocity().y(), 0);
    EXPECT_EQ(k.molecule(), &QV::Molecule_impl::prototype());
    EXPECT_EQ(k.residue(), &QV::Residue_impl::prototype());
    EXPECT_EQ(copy->bound_count(), 0);
    EXPECT_EQ(copy->observers().size(), 0);
    EXPECT_FALSE(copy->has_owner_record());

    ASSERT_TRUE(k.has_pdb_attributes());
    // Both records are deep copies, with the same values held in different objects.
    EXPECT_NE(&k.pdb(), pdb);
    EXPECT_STREQ(k.pdb().name().c_str(), "CA");
    EXPECT_STREQ(k.pdb().residue_name().c_str(), "GLY");
    EXPECT_EQ(k.pdb().residue_number(), 12);
    EXPECT_EQ(k.pdb().chain_id(), 'B');
    EXPECT_EQ(k.pdb().number(), 99);
    ASSERT_TRUE(k.has_hyperchem_attributes());
    const QV::Hyperchem_attributes& h = k.hyperchem();
    EXPECT_NE(&h, &a.kit().hyperchem());
    EXPECT_EQ(h.number(), 4);
    EXPECT_STREQ(h.name().c_str(), "CA");
    EXPECT_STREQ(h.type().c_str(), "CT");
    EXPECT_STREQ(h.flags().c_str(), "s");
    // The copied record reads the bonds of the clone, which has none.
    QV::Order order;
    // The original's record still finds the double bond at index 0, so the failure below comes
    // from the unbound clone and not from the copied values.
    EXPECT_EQ(a.kit().hyperchem().bond_order(order, 0), QV::Order::Double);
    EXPECT_EQ(km_test::flaw_description([&] { h.bond_order(order, 0); }).rfind("Index 0 is out of range", 0), 0u);
  }
  EXPECT_EQ(listened, 0);  // the original's listeners stay with the original
  a.observers().clear();
}

// A default HyperChem record is carried to clones as a mark; each clone reads the defaults from
// a record of its own, and a record changed since is copied with its values.
TEST_F(Atoms, clones_of_a_default_hyperchem_record_each_read_a_default_record_of_their_own) {
  Atom_impl a{Element("C")};
  a.kit().hyperchem();  // a record of default values
  std::unique_ptr<Atom> first(a.clone()), second(a.clone());
  ASSERT_TRUE(first->kit().has_hyperchem_attributes());
  ASSERT_TRUE(second->kit().has_hyperchem_attributes());
  const QV::Atom_kit& reader = first->kit();
  const QV::Hyperchem_attributes& h = reader.hyperchem();
  EXPECT_EQ(h.number(), -1);
  EXPECT_STREQ(h.name().c_str(), "-");
  EXPECT_STREQ(h.type().c_str(), "**");
  EXPECT_STREQ(h.flags().c_str(), "-");
  EXPECT_EQ(&reader.hyperchem(), &h);
  // Each clone's default record is an object of its own, distinct from its sibling's record and
  // from the original's.
  EXPECT_NE(&second->kit().hyperchem(), &h);
  EXPECT_NE(&a.kit().hyperchem(), &h);

  // Once changed, a record is copied with its values, so the third clone reads CB.
  first->kit().hyperchem().set_name("CB");
  std::unique_ptr<Atom> third(first->clone());
  EXPECT_STREQ(third->kit().hyperchem().name().c_str(), "CB");
  std::unique_ptr<Atom> fourth(second->clone());
  // Removing the record from one clone leaves the record of the atom it was cloned from in place.
  fourth->kit().remove_hyperchem_attributes();
  EXPECT_FALSE(fourth->kit().has_hyperchem_attributes());
  EXPECT_TRUE(second->kit().has_hyperchem_attributes());
}

// Each visual of the original is asked in order to clone itself for the copy's kit. The originals
// record that call and stay with the original atom.
TEST_F(Atoms, a_clone_carries_one_new_visual_per_visual_of_its_original) {
  Atom_impl a{Element("C")};
  Recording_visual_atom* first = new Recording_visual_atom(a.kit(), "view 1");
  Recording_visual_atom* second = new Recording_visual_atom(a.kit(), "view 2");
  a.kit().add_visual(first);
  a.kit().add_visual(second);
  a.set_position(1, 1, 1);

  std::unique_ptr<Atom> copy(a.clone(Element("N")));
  const QV::Visual_atom_composite& visuals = copy->kit().visuals();
  ASSERT_EQ(visuals.size(), 2);
  for (int i = 0; i < 2; ++i) {
    const auto* v = dynamic_cast<const Recording_visual_atom*>(&visuals.at(i));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->label, i == 0 ? "view 1" : "view 2");
    EXPECT_EQ(&v->kit(), &copy->kit());
    EXPECT_TRUE(v->calls.empty());  // made after the coordinates were copied
  }
  EXPECT_EQ(first->calls, std::vector<std::string>{"clone"});
  EXPECT_EQ(second->calls, std::vector<std::string>{"clone"});
  EXPECT_EQ(a.kit().visuals().size(), 2);

  // An atom with no visuals gives a clone with none.
  Atom_impl bare{Element("C")};
  std::unique_ptr<Atom> bare_copy(bare.clone());
  EXPECT_FALSE(bare_copy->kit().has_visuals());
}

// A finite charge runs only the charge listeners, once. A NaN or infinite charge fails, keeps the
// old charge and runs no listener.
TEST_F(Atoms, set_charge_runs_the_charge_listeners_once) {
  Scene s;
  s.centre.set_charge(-0.42);
  EXPECT_DOUBLE_EQ(s.centre.charge(), -0.42);
  EXPECT_EQ(s.charged, 1);
  EXPECT_EQ(s.moved, 0);
  for (double wrong : {not_a_number, infinity, -infinity}) {
    SCOPED_TRACE(wrong);
    // rfind with position 0 can only match at the start, so this tests that the message begins
    // with the given text.
    EXPECT_EQ(km_test::flaw_description([&] { s.centre.set_charge(wrong); }).rfind("An atom charge must be finite", 0),
              0u);
    EXPECT_DOUBLE_EQ(s.centre.charge(), -0.42);
  }
  EXPECT_EQ(s.charged, 1);
}

// Changing the element drops both file records, so the backbone test, which read their CA names,
// turns false. The atom's view gets renew and then renew_view, and element listeners run but
// position listeners do not.
TEST_F(Atoms, set_element_drops_the_file_records_renews_and_tells) {
  Scene s;
  s.centre.kit().set_pdb_attributes(new QV::Pdb_attributes);
  s.centre.kit().pdb().set_name("CA");
  s.centre.kit().hyperchem().set_name("CA");
  EXPECT_TRUE(s.centre.is_backbone());
  s.forget_calls();

  s.centre.set_element(Element("N"));
  EXPECT_EQ(s.centre.element(), Element("N"));
  EXPECT_FALSE(s.centre.kit().has_pdb_attributes());
  EXPECT_FALSE(s.centre.kit().has_hyperchem_attributes());
  EXPECT_FALSE(s.centre.is_backbone());
  EXPECT_EQ(s.visual->calls, (std::vector<std::string>{"renew", "renew_view"}));
  EXPECT_EQ(s.changed, 1);
  EXPECT_EQ(s.moved, 0);

  s.centre.set_element(Element("C"));  // nothing left to drop
  EXPECT_EQ(s.changed, 2);
}

// Backbone names are exactly CA, C and N, with case and spaces counting. Either the PDB name or
// the HyperChem name is enough, so O in the PDB record with C in the HyperChem record is backbone.
// A HyperChem record exists only in cases that name one, because hyperchem() creates it.
TEST_F(Atoms, backbone_atoms_are_named_so_by_their_fine_type_or_their_files) {
  const struct {
    const char* pdb;
    const char* hyperchem;
    bool backbone;
  } cases[] = {
      {"CA", nullptr, true},  {"C", nullptr, true},   {"N", nullptr, true},  {"O", nullptr, false},
      {"CB", nullptr, false}, {"ca", nullptr, false}, {" CA", nullptr, false}, {"CA ", nullptr, false},
      {nullptr, "CA", true},  {nullptr, "N", true},   {nullptr, "-", false}, {"O", "C", true},
      {nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pdb ? c.pdb : "(none)") + " / " + (c.hyperchem ? c.hyperchem : "(none)"));
    Atom_impl a{Element("C")};
    if (c.pdb) {
      a.kit().set_pdb_attributes(new QV::Pdb_attributes);
      a.kit().pdb().set_name(c.pdb);
    }
    if (c.hyperchem) a.kit().hyperchem().set_name(c.hyperchem);
    EXPECT_EQ(a.is_backbone(), c.backbone);
  }
}

namespace {

// A fine-type name lookup for these tests: ids 1 to 5 have names and any other id gets nullptr,
// which the atom must read as not backbone.
const char* type_name_under_name_scheme(int id) {
  switch (id) {
    case 1: return "C_alpha";
    case 2: return "C_amide";
    case 3: return "N_amide";
    case 4: return "O_amide";
    case 5: return "c_alpha";
    default: return nullptr;
  }
}

// This lookup names every id C_alpha, so a false result for id 0 shows that id 0 never reaches the
// lookup.
const char* every_type_is_c_alpha(int) { return "C_alpha"; }

}  // namespace

// The lookup is static on Atom_impl and shared by every atom. set_fine_type_name_lookup returns
// the previous one, which the test puts back at the end. From the cases, C_alpha, C_amide and
// N_amide count as backbone, while O_amide and the lower-case c_alpha do not.
TEST_F(Atoms, the_fine_type_makes_a_backbone_atom_once_the_registry_lends_its_names) {
  Atom_impl a{Element("C")};
  a.kit().set_fine_type_id(1);
  EXPECT_FALSE(a.is_backbone());  // no registry yet

  const Atom_impl::Fine_type_name_lookup before = Atom_impl::set_fine_type_name_lookup(&type_name_under_name_scheme);
  const struct {
    int id;
    bool backbone;
  } cases[] = {{1, true}, {2, true}, {3, true}, {4, false}, {5, false}, {6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    a.kit().set_fine_type_id(c.id);
    EXPECT_EQ(a.is_backbone(), c.backbone);
  }
  Atom_impl::set_fine_type_name_lookup(&every_type_is_c_alpha);
  a.kit().set_fine_type_id(0);  // the type "-" is never asked about
  EXPECT_FALSE(a.is_backbone());
  Atom_impl::set_fine_type_name_lookup(before);
}

// Loud moves renew the atom, both bonds and the position listeners once. Silent moves (flag true),
// set_position, rotate and writes through position() touch nothing. The transform case leaves
// (1,2,3) in place, since the atom lies on the z axis through (1,2,0), yet it is still loud. A
// rotate by pi about z takes (1,2,3) to (-1,-2,3).
TEST_F(Atoms, loud_moves_renew_the_views_and_listeners_once_and_silent_ones_not_at_all) {
  const struct {
    const char* name;
    std::function<void(Atom&)> move;
    double x, y, z;
    bool loud;
  } moves[] = {
      {"move_by loud", [](Atom& a) { a.move_by(Vector_3D_impl(1, -1, 0.5), false); }, 2, 1, 3.5, true},
      {"move_by silent", [](Atom& a) { a.move_by(Vector_3D_impl(1, -1, 0.5), true); }, 2, 1, 3.5, false},
      {"move_to loud", [](Atom& a) { a.move_to(Point_3D_impl(-4, 5, 6), false); }, -4, 5, 6, true},
      {"move_to silent", [](Atom& a) { a.move_to(Point_3D_impl(-4, 5, 6), true); }, -4, 5, 6, false},
      {"set_position", [](Atom& a) { a.set_position(7, 8, 9); }, 7, 8, 9, false},
      {"set_x", [](Atom& a) { a.set_x(-1); }, -1, 2, 3, true},
      {"set_y", [](Atom& a) { a.set_y(-2); }, 1, -2, 3, true},
      {"set_z", [](Atom& a) { a.set_z(-3); }, 1, 2, -3, true},
      {"notify", [](Atom& a) { a.notify(); }, 1, 2, 3, true},
      {"rotate", [](Atom& a) { a.rotate(Vector_3D_impl(0, 0, 1), pi); }, -1, -2, 3, false},
      {"transform", [](Atom& a) { a.transform(Vector_3D_impl(0, 0, 5), Point_3D_impl(1, 2, 0), 1.0); }, 1, 2, 3, true},
      {"position", [](Atom& a) { a.position().set_x(10); }, 10, 2, 3, false},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.name);
    Scene s;
    s.forget_calls();
    m.move(s.centre);
    expect_at(s.centre, m.x, m.y, m.z);
    if (m.loud)
      s.expect_renewed_once();
    else
      s.expect_untouched();
  }
}

TEST_F(Atoms, a_bulk_update_moves_silently_and_renews_once_at_the_end) {
  Scene s;
  s.forget_calls();
  // One hundred silent steps of 0.01 take x from 1 to 2, within 1e-12 of rounding, and nothing is
  // told until notify.
  for (int step = 0; step < 100; ++step) s.centre.move_by(Vector_3D_impl(0.01, 0, 0), true);
  s.expect_untouched();
  s.centre.notify();
  s.expect_renewed_once();
  expect_at(s.centre, 2, 2, 3, 1e-12);
}

// Listeners run in attach order. One attached during a run is expected to run in that same run,
// after the listeners already there.
TEST_F(Atoms, position_listeners_run_in_order_and_may_be_added_while_running) {
  Atom_impl a{Element("C")};
  std::vector<std::string> told;
  QV::Event<QV::Command>& listeners = a.kit().position_listeners();
  struct Adder : QV::Command {
    Adder(QV::Event<QV::Command>& l, std::vector<std::string>& t) : list(l), told(t) {}
    void execute() override {
      told.push_back("adder");
      // added makes Adder attach at most once, so a later run would not add another Teller.
      if (!added) list.attach(new Teller(told, "late"));
      added = true;
    }
    QV::Event<QV::Command>& list;
    std::vector<std::string>& told;
    bool added = false;
  };
  listeners.attach(new Teller(told, "first"));
  listeners.attach(new Adder(listeners, told));
  a.set_x(1);
  EXPECT_EQ(told, (std::vector<std::string>{"first", "adder", "late"}));
}

// Every path that sets coordinates is expected to check the result before storing it. Each must
// fail with the same message, leave the position as it was and renew nothing, silent moves
// included. For example, 1.7e308 + 1.7e308 overflows to infinity.
TEST_F(Atoms, non_finite_coordinates_never_reach_the_position) {
  const struct {
    const char* name;
    std::function<void(Atom&)> move;
  } moves[] = {
      {"set_x", [](Atom& a) { a.set_x(not_a_number); }},
      {"set_y", [](Atom& a) { a.set_y(infinity); }},
      {"set_z", [](Atom& a) { a.set_z(-infinity); }},
      {"set_position", [](Atom& a) { a.set_position(0, not_a_number, 0); }},
      {"move_to", [](Atom& a) { a.move_to(Point_3D_impl(not_a_number, not_a_number, not_a_number), false); }},
      {"move_to silent", [](Atom& a) { a.move_to(Point_3D_impl(1, 1, infinity), true); }},
      {"move_by", [](Atom& a) { a.move_by(Vector_3D_impl(0, 0, not_a_number), false); }},
      {"move_by overflow", [](Atom& a) { a.move_by(Vector_3D_impl(1.7e308, 0, 0), true); }},
      {"rotate", [](Atom& a) { a.rotate(Vector_3D_impl(0, 0, 1), not_a_number); }},
      {"transform", [](Atom& a) { a.transform(Vector_3D_impl(0, 0, 1), Point_3D_impl(0, 0, 0), infinity); }},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.name);
    Scene s;
    // Starting at 1.7e308 lets the move_by case overflow, and the exact checks below catch any
    // partly written coordinate.
    s.centre.set_position(1.7e308, 2, 3);
    s.forget_calls();
    EXPECT_EQ(km_test::flaw_description([&] { m.move(s.centre); }).rfind("An atom position must be finite", 0), 0u);
    expect_at(s.centre, 1.7e308, 2, 3, 0);
    s.expect_untouched();
  }
}

// rotate turns only when the axis length is within sqrt_machine_epsilon of 1. A length of 1 + t/4
// is accepted; 1 + 2t, length 2, a zero axis or NaN leave the point unchanged. A point on the
// axis, such as (2,2,2) on the diagonal, stays put, and a third of a turn about the diagonal
// carries (1,0,0) to (0,1,0).
TEST_F(Atoms, rotate_turns_about_a_unit_axis_through_the_origin) {
  const double t = QV::sqrt_machine_epsilon;
  const double third = 1 / std::sqrt(3.0);
  const struct {
    Vector_3D_impl axis;
    double angle;
    Point_3D_impl from, to;
  } cases[] = {
      {{0, 0, 1}, pi / 2, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1}, pi / 2, {1, 0, 0}, {0, -1, 0}},
      {{1, 0, 0}, pi / 2, {0, 1, 0}, {0, 0, 1}},
      {{0, 1, 0}, pi / 2, {0, 0, 1}, {1, 0, 0}},
      {{third, third, third}, 2 * pi / 3, {1, 0, 0}, {0, 1, 0}},
      {{third, third, third}, 2 * pi / 3, {2, 2, 2}, {2, 2, 2}},
      {{0, 0, 1 + t / 4}, pi, {1, 0, 0}, {-1, 0, 0}},  // within the tolerance of a unit axis
      {{0, 0, 2}, pi / 2, {1, 0, 0}, {1, 0, 0}},       // not a unit axis: nothing
      {{0, 0, 1 + 2 * t}, pi / 2, {1, 0, 0}, {1, 0, 0}},
      {{0, 0, 0}, pi / 2, {1, 0, 0}, {1, 0, 0}},
      {{not_a_number, 0, 0}, pi / 2, {1, 0, 0}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.axis.x()) + " " + std::to_string(c.axis.y()) + " " + std::to_string(c.axis.z()));
    Atom_impl a{Element("C")};
    a.set_position(c.from.x(), c.from.y(), c.from.z());
    a.rotate(c.axis, c.angle);
    expect_at(a, c.to.x(), c.to.y(), c.to.z(), 1e-12);
  }
}

// Turning (2,0,0) by pi about a z axis through (1,0,0) lands at (0,0,0), and the turn counts as a
// loud move.
TEST_F(Atoms, transform_turns_about_an_axis_through_a_centre) {
  Scene s;
  s.centre.set_position(2, 0, 0);
  s.forget_calls();
  s.centre.transform(Vector_3D_impl(0, 0, 2), Point_3D_impl(1, 0, 0), pi);  // the axis is normalised first
  expect_at(s.centre, 0, 0, 0, 1e-12);
  s.expect_renewed_once();

  // A positive angle turns counter-clockwise seen from the tip of the axis.
  Atom_impl a{Element("C")};
  a.set_position(1, 0, 5);
  a.transform(Vector_3D_impl(0, 0, 3), Point_3D_impl(0, 0, 0), pi / 2);
  expect_at(a, 0, 1, 5);
}

// For each coordinate axis and angle, including 0, transform must match Transform_matrix_3D's
// rotate_x, rotate_y or rotate_z about the same centre. The directions have lengths 4, 0.5 and 1
// along their axis, so the length must not matter.
TEST_F(Atoms, transform_about_a_coordinate_axis_agrees_with_the_transform_matrix) {
  const Point_3D_impl start(1.5, -2.25, 0.75);
  const Point_3D_impl centre(0.5, 1.0, -2.0);
  for (double angle : {-2.5, -0.3, 0.0, 0.7, 1.9, 3.1}) {
    for (int axis = 0; axis < 3; ++axis) {
      SCOPED_TRACE(std::to_string(axis) + " " + std::to_string(angle));
      Transform_matrix_3D m;
      Vector_3D_impl direction(0, 0, 0);
      if (axis == 0) {
        m.rotate_x(angle, centre.y(), centre.z());
        direction.set_x(4);
      } else if (axis == 1) {
        m.rotate_y(angle, centre.x(), centre.z());
        direction.set_y(0.5);
      } else {
        m.rotate_z(angle, centre.x(), centre.y());
        direction.set_z(1);
      }
      double x = start.x(), y = start.y(), z = start.z();
      m.apply(x, y, z);
      Atom_impl a{Element("C")};
      a.set_position(start.x(), start.y(), start.z());
      a.transform(direction, centre, angle);
      expect_at(a, x, y, z, 1e-12);
    }
  }
}

// A zero, NaN or infinite direction gives no axis to turn about. transform then keeps the
// coordinates bit for bit (tolerance 0) but still renews views and listeners once.
TEST_F(Atoms, transform_without_a_direction_leaves_the_atom_exactly_in_place_and_still_tells) {
  for (const Vector_3D_impl& axis : {Vector_3D_impl(0, 0, 0), Vector_3D_impl(not_a_number, 0, 0), Vector_3D_impl(infinity, 0, 1)}) {
    SCOPED_TRACE(axis.x());
    Scene s;
    s.centre.set_position(0.1, 0.7, 1e-3);
    s.forget_calls();
    s.centre.transform(axis, Point_3D_impl(0.3, 0.2, 5), 1.0);
    expect_at(s.centre, 0.1, 0.7, 1e-3, 0);
    s.expect_renewed_once();
  }
}

// bound(i) and bond(i) are parallel lists, so the partner at i is reached through the bond at i.
// is_bound_to writes the index only on success and leaves -7 otherwise. An atom is never bound to
// itself.
TEST_F(Atoms, bound_atoms_and_bonds_share_their_index) {
  Scene s;
  ASSERT_EQ(s.centre.bound_count(), 2);
  EXPECT_EQ(&s.centre.bound(0), &s.left);
  EXPECT_EQ(&s.centre.bond(0), s.to_left.get());
  EXPECT_EQ(&s.centre.bound(1), &s.right);
  EXPECT_EQ(&s.centre.bond(1), s.to_right.get());
  const Atom& c = s.centre;
  EXPECT_EQ(&c.bound(1), &s.right);
  EXPECT_EQ(&c.bond(1), s.to_right.get());

  int index = -7;
  EXPECT_TRUE(s.centre.is_bound_to(s.right, &index));
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(s.centre.is_bound_to(s.left));
  EXPECT_FALSE(s.centre.is_not_bound_to(s.left));
  index = -7;
  Atom_impl stranger{Element("C")};
  EXPECT_FALSE(s.centre.is_bound_to(stranger, &index));
  EXPECT_EQ(index, -7);
  EXPECT_TRUE(s.centre.is_not_bound_to(stranger));
  EXPECT_FALSE(s.centre.is_bound_to(s.centre));
}

// Indices are checked against the bond count before either list is read, and bound and bond give
// the same message.
TEST_F(Atoms, a_wrong_bond_index_fails_before_it_reaches_the_lists) {
  Scene s;
  for (int i : {-1, 2, 1000}) {
    SCOPED_TRACE(i);
    const std::string expected = "Index " + std::to_string(i) + " is out of range: the atom has 2 bonds.";
    EXPECT_EQ(km_test::flaw_description([&] { s.centre.bound(i); }), expected);
    EXPECT_EQ(km_test::flaw_description([&] { s.centre.bond(i); }), expected);
  }
  Atom_impl lonely{Element("C")};
  EXPECT_EQ(km_test::flaw_description([&] { lonely.bond(0); }), "Index 0 is out of range: the atom has 0 bonds.");
}

// Removing an entry that is not listed fails with 'No such reference.' and leaves both lists
// paired and in order.
TEST_F(Atoms, removing_an_unlisted_bond_or_atom_fails_and_changes_nothing) {
  Scene s;
  Atom_impl stranger{Element("C")};
  QV::Default_bond loose;
  EXPECT_EQ(km_test::flaw_description([&] { s.centre.remove_bound(stranger); }), "No such reference.");
  EXPECT_EQ(km_test::flaw_description([&] { s.centre.remove_bond(loose); }), "No such reference.");
  ASSERT_EQ(s.centre.bound_count(), 2);
  EXPECT_EQ(&s.centre.bound(1), &s.right);
  EXPECT_EQ(&s.centre.bond(1), s.to_right.get());
  EXPECT_TRUE(s.centre.invariant());
}

// An atom whose lists hold one partner twice (as a doubled bond between two atoms once left them)
// drops the entries at the bond's own index, not the partner's first entry.
TEST_F(Atoms, unregistering_a_bond_takes_out_the_entries_at_the_bonds_own_index) {
  Atom_impl a{Element("C")}, b{Element("N")}, c{Element("O")};
  QV::Default_bond first, middle, last;
  // The default-made bonds are registered by hand, so b is listed at index 0 with first and at
  // index 2 with last.
  a.add_bound(b);
  a.add_bond(first);
  a.add_bound(c);
  a.add_bond(middle);
  a.add_bound(b);
  a.add_bond(last);

  // Unregistering last must remove index 2, where last itself sits. This keeps b's first entry
  // paired with first at index 0.
  a.unregister_bond(last);
  ASSERT_EQ(a.bound_count(), 2);
  EXPECT_EQ(&a.bound(0), &b);
  EXPECT_EQ(&a.bond(0), &first);
  EXPECT_EQ(&a.bound(1), &c);
  EXPECT_EQ(&a.bond(1), &middle);

  // A second unregister finds no entry for last and fails without changing the count.
  EXPECT_EQ(km_test::flaw_description([&] { a.unregister_bond(last); }), "No such reference.");
  EXPECT_EQ(a.bound_count(), 2);
  EXPECT_TRUE(a.invariant());
  a.clear_bonds();
}

// The first two partners are kept in the atom, more go to the heap: a carbon with seven bonds
// (past two growths) keeps partners and bonds paired through removals from the middle.
TEST_F(Atoms, an_atom_keeps_many_bonds_paired_through_growth_and_removals) {
  Atom_impl centre{Element("C")};
  std::vector<std::unique_ptr<Atom_impl>> partners;
  std::vector<std::unique_ptr<QV::Default_bond>> bonds;
  for (int i = 0; i < 7; ++i) {
    partners.emplace_back(new Atom_impl(Element("H")));
    // Each bond made with two atoms is listed on both, so centre lists partner i together with
    // bond i.
    bonds.emplace_back(new QV::Default_bond(centre, *partners.back(), QV::Order::Single));
  }
  ASSERT_EQ(centre.bound_count(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(&centre.bound(i), partners[i].get());
    EXPECT_EQ(&centre.bond(i), bonds[i].get());
  }
  // Destroying a bond takes it off both atoms. Removing index 3 and then index 0 shifts later
  // entries down and keeps each pair together, matching the left table.
  bonds[3].reset();
  bonds[0].reset();
  const std::vector<int> left{1, 2, 4, 5, 6};
  ASSERT_EQ(centre.bound_count(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(&centre.bound(i), partners[left[i]].get()) << i;
    EXPECT_EQ(&centre.bond(i), bonds[left[i]].get()) << i;
    int index = -1;
    EXPECT_TRUE(centre.is_bound_to(*partners[left[i]], &index));
    EXPECT_EQ(index, i);
  }
  EXPECT_TRUE(centre.is_not_bound_to(*partners[3]));
  EXPECT_TRUE(centre.invariant());
  // Clearing the vector destroys the remaining bonds, which empties the lists of centre and of
  // every partner.
  bonds.clear();
  EXPECT_EQ(centre.bound_count(), 0);
  for (const auto& p : partners) EXPECT_EQ(p->bound_count(), 0);
}

// clear_bonds only forgets the entries; the bond still names its two atoms.
TEST_F(Atoms, clear_bonds_empties_both_lists_and_deletes_nothing) {
  Atom_impl a{Element("C")}, b{Element("C")};
  QV::Default_bond* bond = new QV::Default_bond(a, b, QV::Order::Single);
  a.clear_bonds();
  EXPECT_EQ(a.bound_count(), 0);
  EXPECT_TRUE(a.invariant());
  EXPECT_EQ(bond->atom_count(), 2);  // still there
  // Clearing b as well means neither atom lists the bond when it is deleted.
  b.clear_bonds();
  delete bond;  // reports that its atoms no longer list it
}

namespace {

// This log is shared by the Watcher, Removing_owner and Dying_visual below, and each test using it
// clears it first.
std::vector<std::string> journal;

// Observers are told through detaching; this one logs the atom's name at that moment.
struct Watcher : QV::Aware<Atom> {
  explicit Watcher(std::string n) : name(std::move(n)) {}
  void detaching(Atom& a) override { journal.push_back(name + " told about " + a.name().c_str()); }
  std::string name;
};

// A model's record of an atom it owns: removing the atom deletes it.
struct Removing_owner : QV::Owner<Atom> {
  void remove(Atom& a) override {
    journal.push_back(std::string("owner removes ") + a.name().c_str());
    // delete &a needs an atom made with new, so the tests that call remove create the atom that
    // way.
    delete &a;
  }
  ~Removing_owner() override { journal.push_back("record deleted"); }
};

// A drawing that notes when its atom's kit deletes it.
struct Dying_visual : Recording_visual_atom {
  using Recording_visual_atom::Recording_visual_atom;
  ~Dying_visual() override { journal.push_back("visual deleted"); }
};

}  // namespace

// detach is expected to tell the observers in append order and then call the owner's remove.
// remove deletes the atom and, with it, the owner record, so a is not used after detach.
TEST_F(Atoms, detach_tells_the_observers_in_order_and_then_the_owner_removes_the_atom) {
  journal.clear();
  Atom_impl* a = new Atom_impl(Element("C"));
  a->set_name("A1");
  a->observers().append(new Watcher("first"));
  a->observers().append(new Watcher("second"));
  a->set_owner_record(new Removing_owner);
  EXPECT_TRUE(a->has_owner_record());
  a->detach();
  EXPECT_EQ(journal, (std::vector<std::string>{"first told about A1", "second told about A1", "owner removes A1",
                                               "record deleted"}));
}

// With no owner record, detach stops after the observers, and the atom stays usable with its
// observer list unchanged.
TEST_F(Atoms, detaching_an_atom_no_model_owns_only_tells_its_observers) {
  journal.clear();
  Atom_impl a{Element("C")};
  a.set_name("A2");
  a.observers().append(new Watcher("only"));
  a.detach();
  EXPECT_EQ(journal, std::vector<std::string>{"only told about A2"});
  EXPECT_STREQ(a.name().c_str(), "A2");  // still alive, nothing else changed
  EXPECT_EQ(a.observers().size(), 1);
}

// Setting a record deletes the one it replaces, and setting nullptr deletes the last one, making
// two deletions in all.
TEST_F(Atoms, a_new_owner_record_replaces_and_deletes_the_old_one) {
  journal.clear();
  Atom_impl a{Element("C")};
  a.set_owner_record(new Removing_owner);
  a.set_owner_record(new Removing_owner);
  EXPECT_EQ(journal, std::vector<std::string>{"record deleted"});
  a.set_owner_record(nullptr);
  EXPECT_FALSE(a.has_owner_record());
  EXPECT_EQ(journal.size(), 2u);
}

// release deletes the atom without calling the owner's remove. The log shows the visual and the
// record deleted, with no 'owner removes' line and no observer told, and no report is expected.
TEST_F(Atoms, release_deletes_an_unowned_atom_with_its_members) {
  journal.clear();
  Atom_impl* a = new Atom_impl(Element("C"));
  a->kit().add_visual(new Dying_visual(a->kit(), "v"));
  a->set_owner_record(new Removing_owner);
  a->observers().append(new Watcher("w"));
  a->release();
  EXPECT_EQ(journal, (std::vector<std::string>{"visual deleted", "record deleted"}));
  EXPECT_TRUE(user->reports.empty());
}
