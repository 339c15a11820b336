/*
 * Checks the per-atom kit that Atom_impl hands out through kit(). It covers the empty defaults,
 * how micro-object and fine types are named through whatever chemistry link is installed, the
 * force and velocity vectors, the flag masks, and the selection states with the view renewals they
 * cause. It also covers who owns the PDB and HyperChem records, listeners and visuals. Each test
 * gets a fresh Atom_kits fixture with its own carbon atom. Tests that install a chemistry link put
 * nullptr back, so later tests see no registry. Failures of the code under test are compared as
 * text through flaw_description.
 */
#include "Atom/Atom_impl.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Default_bond.h"
#include "Atom_groups/Molecule_impl.h"
#include "Atom_groups/Residue_impl.h"
#include "Storable/Chemistry_link.h"
#include "support/Engine_prototypes.h"
#include "support/Flaw_description.h"
#include "support/Test_chemistry.h"
#include "support/Recording_visuals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using km_test::Recording_visual_atom;
using km_test::Recording_visual_bond;
using QV::Atom_impl;
using QV::Atom_kit;
using QV::Element;
using QV::Vector_3D_impl;

namespace {

// EXPECT_DOUBLE_EQ allows only a few units in the last place. So the expected values given to this
// helper are ones the arithmetic reaches exactly, such as the halves and quarters summed in
// vectors_are_copied_added_and_scaled.
void expect_vector(const QV::Vector_3D& v, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(v.x(), x);
  EXPECT_DOUBLE_EQ(v.y(), y);
  EXPECT_DOUBLE_EQ(v.z(), z);
}

}  // namespace

// The kit reference is declared after the atom, so members are initialised in that order and kit
// binds to the kit of an atom that already exists.
class Atom_kits : public km_test::Engine_prototypes {
 protected:
  Atom_impl atom{Element("C")};
  Atom_kit& kit = atom.kit();
};

// These are the defaults a new kit must keep: number -1 and nonbonded weight 1.0. Molecule and
// residue point at the shared prototypes, not at nullptr; only cache_record is null.
TEST_F(Atom_kits, a_new_kit_is_empty) {
  EXPECT_EQ(kit.number(), -1);
  EXPECT_EQ(kit.fine_type_id(), 0);
  EXPECT_EQ(kit.mot_type_index(), 0);
  EXPECT_STREQ(kit.mot_type_name().c_str(), "");
  EXPECT_FALSE(kit.has_mot_type());
  EXPECT_EQ(kit.flags(), 0u);
  EXPECT_DOUBLE_EQ(kit.mass_override(), 0);
  EXPECT_DOUBLE_EQ(kit.induction_quantity(), 0);
  EXPECT_DOUBLE_EQ(kit.nonbonded_weight(), 1.0);
  EXPECT_STREQ(kit.comment().c_str(), "");
  EXPECT_FALSE(kit.overlaps());
  for (const QV::Vector_3D* v : {&kit.force(), &kit.stretch_force(), &kit.angle_force(), &kit.torsion_force(),
                                 &kit.improper_force(), &kit.multiple_time_step_force(), &kit.velocity()})
    expect_vector(*v, 0, 0, 0);
  EXPECT_FALSE(kit.has_pdb_attributes());
  EXPECT_FALSE(kit.has_hyperchem_attributes());
  EXPECT_FALSE(kit.has_visuals());
  EXPECT_FALSE(kit.is_picked());
  EXPECT_FALSE(kit.is_selected());
  EXPECT_FALSE(kit.is_frozen());
  EXPECT_EQ(kit.molecule(), &QV::Molecule_impl::prototype());
  EXPECT_EQ(kit.residue(), &QV::Residue_impl::prototype());
  EXPECT_EQ(kit.cache_record(), nullptr);
  EXPECT_EQ(&kit.atom(), &atom);
  EXPECT_EQ(kit.position_listeners().size(), 0);
  EXPECT_EQ(kit.charge_listeners().size(), 0);
  EXPECT_EQ(kit.element_listeners().size(), 0);
}

// has_mot_type is expected true when the index is nonzero or the name has a non-blank character.
// Index 0 with a name of spaces and a tab counts as no type, while index 4 with an empty name
// counts as one. Both fields read back exactly as set, so neither setter rewrites the other.
TEST_F(Atom_kits, a_micro_object_type_is_kept_by_index_or_by_name) {
  const struct {
    int index;
    const char* name;
    bool has;
  } cases[] = {{0, "", false}, {0, "  \t", false}, {0, "XT", true}, {4, "", true}, {4, "CT", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " [" + c.name + "]");
    kit.set_mot_type_index(c.index);
    kit.set_mot_type_name(c.name);
    EXPECT_EQ(kit.has_mot_type(), c.has);
    EXPECT_EQ(kit.mot_type_index(), c.index);
    EXPECT_STREQ(kit.mot_type_name().c_str(), c.name);
  }
}

// Test_chemistry numbers fine types from 1 in the order they are added, so C_alpha is 1 and
// O_water is 2, while the name '-' maps to id 0. The global link is installed here and taken down
// at the end of the test.
TEST_F(Atom_kits, type_names_go_through_the_installed_registry_and_list) {
  km_test::Test_chemistry chemistry;
  chemistry.add_fine_type("C_alpha");
  chemistry.add_fine_type("O_water");
  QV::Chemistry_link::install(&chemistry);

  kit.set_fine_type("O_water");
  EXPECT_EQ(kit.fine_type_id(), 2);
  EXPECT_STREQ(kit.fine_type().c_str(), "O_water");
  kit.set_fine_type("-");
  EXPECT_EQ(kit.fine_type_id(), 0);
  EXPECT_STREQ(kit.fine_type().c_str(), "-");
  kit.set_fine_type("C_alpha");
  // The unknown name throws after C_alpha was accepted, which is why id 1 is expected next.
  EXPECT_THROW(kit.set_fine_type("No_such"), std::exception);
  EXPECT_EQ(kit.fine_type_id(), 1);  // a refused name changes nothing

  const struct {
    const char* set;
    int index;
    const char* reads;
  } cases[] = {{"HC", 2, "HC"}, {"XT", 0, "XT"}, {"", 0, ""}, {"OW", 3, "OW"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    kit.set_mot_type(c.set);
    EXPECT_EQ(kit.mot_type_index(), c.index);
    EXPECT_STREQ(kit.mot_type().c_str(), c.reads);
    // A type counts as present exactly when the name that was set is non-empty.
    EXPECT_EQ(kit.has_mot_type(), *c.set != 0);
  }
  // An index without a name (as a copied atom has) is named by the list.
  kit.set_mot_type_name("");
  kit.set_mot_type_index(1);
  EXPECT_STREQ(kit.mot_type().c_str(), "CT");
  // The link must not outlive chemistry, a local that is destroyed when this test ends.
  QV::Chemistry_link::install(nullptr);
}

// With no link installed, fine id 0 still reads as '-'. A micro-object type name is kept as given
// with index 0 rather than being looked up.
TEST_F(Atom_kits, without_the_chemistry_library_only_the_empty_types_have_names) {
  QV::Chemistry_link::install(nullptr);
  EXPECT_STREQ(kit.fine_type().c_str(), "-");
  kit.set_mot_type("CT");
  EXPECT_EQ(kit.mot_type_index(), 0);
  EXPECT_STREQ(kit.mot_type().c_str(), "CT");

  // An id or index that only a registry could name fails loudly instead of reading as none.
  kit.set_fine_type_id(3);
  EXPECT_EQ(km_test::flaw_description([&] { kit.fine_type(); }), "No fine-type registry to name the fine type 3.");
  kit.set_mot_type_index(2);
  EXPECT_EQ(km_test::flaw_description([&] { kit.mot_type(); }), "No micro-object type list to name the type 2.");
  // Setting a fine type by name needs the registry too, and the failed set leaves id 3 from above
  // in place.
  EXPECT_EQ(km_test::flaw_description([&] { kit.set_fine_type("CT_x"); }), "No fine type 'CT_x'.");
  EXPECT_EQ(kit.fine_type_id(), 3);
}

// The vectors come into being when first written: reading a kit that has none reads zeros, and
// writing one vector leaves the others at zero.
TEST_F(Atom_kits, vectors_read_zero_until_written_and_each_is_its_own) {
  // Reads go through a const reference, so the const accessors are the ones checked for returning
  // zeros before anything is written.
  const QV::Atom_kit& reader = kit;
  expect_vector(reader.velocity(), 0, 0, 0);
  kit.set_velocity(1, 2, 3);
  expect_vector(reader.velocity(), 1, 2, 3);
  for (const QV::Vector_3D* v : {&reader.force(), &reader.stretch_force(), &reader.angle_force(),
                                 &reader.torsion_force(), &reader.improper_force(), &reader.multiple_time_step_force()})
    expect_vector(*v, 0, 0, 0);
  kit.add_force(Vector_3D_impl(0.5, 0, -1));
  expect_vector(reader.force(), 0.5, 0, -1);
  expect_vector(reader.velocity(), 1, 2, 3);
  // A second atom shows that a written vector belongs to one kit and is not shared storage.
  QV::Atom_impl other(QV::Element("C"));
  const QV::Atom_kit& untouched = other.kit();
  expect_vector(untouched.force(), 0, 0, 0);
  expect_vector(untouched.velocity(), 0, 0, 0);
}

// visited is the mask 2048. flags_clear(m) is true only when no bit of m is set, and test_flags(m)
// returns the set bits within m. With flags 2049, test_flags(3) gives 1.
TEST_F(Atom_kits, flag_masks_set_test_and_clear_bits) {
  kit.set_flags(Atom_kit::visited);
  EXPECT_EQ(Atom_kit::visited, 2048u);
  EXPECT_FALSE(kit.flags_clear(2048));
  EXPECT_EQ(kit.test_flags(2048), 2048u);
  EXPECT_TRUE(kit.flags_clear(1 | 4096));
  kit.set_flags(1);
  EXPECT_EQ(kit.flags(), 2049u);
  EXPECT_EQ(kit.test_flags(3), 1u);
  kit.clear_flags(2048);
  EXPECT_EQ(kit.flags(), 1u);
  // flags() gives a writable reference, so assigning 0 clears every bit at once.
  kit.flags() = 0;
  EXPECT_TRUE(kit.flags_clear(0xffffffffu));
}

// Each setter in the table copies v into its own vector, and the table also holds the matching
// reader. After all the setters, the add and scale steps start from (1,-2,3) in every vector.
TEST_F(Atom_kits, vectors_are_copied_added_and_scaled) {
  const Vector_3D_impl v(1, -2, 3);
  const struct {
    const char* name;
    std::function<void()> set;
    const QV::Vector_3D& target;
  } setters[] = {
      {"force", [&] { kit.set_force(v); }, kit.force()},
      {"stretch", [&] { kit.set_stretch_force(v); }, kit.stretch_force()},
      {"angle", [&] { kit.set_angle_force(v); }, kit.angle_force()},
      {"torsion", [&] { kit.set_torsion_force(v); }, kit.torsion_force()},
      {"improper", [&] { kit.set_improper_force(v); }, kit.improper_force()},
      {"multiple time step", [&] { kit.set_multiple_time_step_force(v); }, kit.multiple_time_step_force()},
      {"velocity", [&] { kit.set_velocity(v); }, kit.velocity()},
  };
  for (const auto& s : setters) {
    SCOPED_TRACE(s.name);
    s.set();
    expect_vector(s.target, 1, -2, 3);
  }
  kit.add_force(Vector_3D_impl(0.5, 0.5, 0.5));
  const QV::Vector_3D& through_interface = Vector_3D_impl(1, 1, 1);
  kit.add_force(through_interface);
  // (1,-2,3) + (0.5,0.5,0.5) + (1,1,1) = (2.5,-0.5,4.5). add_force accepts both the concrete type
  // and a value seen through the Vector_3D interface.
  expect_vector(kit.force(), 2.5, -0.5, 4.5);
  kit.add_stretch_force(v);
  // Adding v to a stretch force already equal to v doubles it.
  expect_vector(kit.stretch_force(), 2, -4, 6);
  kit.set_velocity(0.5, 0.25, -1);
  kit.add_velocity(Vector_3D_impl(0.5, 0.75, 1));
  kit.scale_velocity(-2);
  // (0.5,0.25,-1) + (0.5,0.75,1) = (1,1,0), and scaling by -2 gives (-2,-2,0).
  expect_vector(kit.velocity(), -2, -2, 0);
  expect_vector(kit.angle_force(), 1, -2, 3);  // the others untouched
}

// Selected and picked are each expected to renew the atom's view once and each bond's view once,
// both when turned on and when turned off. Frozen renews only the atom's view.
TEST_F(Atom_kits, selecting_and_picking_renew_the_atom_and_each_bond_once) {
  Atom_impl left{Element("H")}, right{Element("H")};
  // Both bonds start at atom, so its kit reaches two bond visuals whenever a state change renews
  // bonds.
  QV::Default_bond to_left(atom, left, QV::Order::Single), to_right(atom, right, QV::Order::Single);
  auto* visual = new Recording_visual_atom(kit, "atom");
  kit.add_visual(visual);
  auto* left_visual = new Recording_visual_bond(to_left.kit(), "left");
  to_left.kit().add_visual(left_visual);
  auto* right_visual = new Recording_visual_bond(to_right.kit(), "right");
  to_right.kit().add_visual(right_visual);
  const std::vector<std::string> once{"renew_view"};

  const struct {
    const char* name;
    std::function<void(bool)> set;
    std::function<bool()> get;
    bool renews_bonds;
  } states[] = {
      {"selected", [&](bool on) { kit.set_selected(on); }, [&] { return kit.is_selected(); }, true},
      {"picked", [&](bool on) { kit.set_picked(on); }, [&] { return kit.is_picked(); }, true},
      {"frozen", [&](bool on) { kit.set_frozen(on); }, [&] { return kit.is_frozen(); }, false},
  };
  for (const auto& s : states) {
    for (bool on : {true, false}) {
      SCOPED_TRACE(std::string(s.name) + (on ? " on" : " off"));
      // Clearing all three logs before each change leaves only the calls that this one change
      // caused.
      visual->calls.clear();
      left_visual->calls.clear();
      right_visual->calls.clear();
      s.set(on);
      EXPECT_EQ(s.get(), on);
      EXPECT_EQ(visual->calls, once);
      EXPECT_EQ(left_visual->calls, s.renews_bonds ? once : std::vector<std::string>{});
      EXPECT_EQ(right_visual->calls, s.renews_bonds ? once : std::vector<std::string>{});
    }
  }
  // The states are independent.
  kit.set_selected(true);
  EXPECT_FALSE(kit.is_picked());
  EXPECT_FALSE(kit.is_frozen());
}

// A fresh Pdb_attributes reads -1 for the numbers and empty strings for the names. The kit keeps
// the very pointer it is given, so pdb() returns the same object.
TEST_F(Atom_kits, a_pdb_record_reads_back_what_was_written) {
  auto* record = new QV::Pdb_attributes;
  EXPECT_EQ(record->number(), -1);
  EXPECT_STREQ(record->name().c_str(), "");
  EXPECT_STREQ(record->residue_name().c_str(), "");
  EXPECT_EQ(record->residue_number(), -1);
  EXPECT_EQ(record->chain_id(), -1);
  record->set_name("PDB Name");
  record->set_residue_name("PDB Residue name");
  record->set_residue_number(321);
  record->set_chain_id(111);
  record->set_number(123);
  kit.set_pdb_attributes(record);
  ASSERT_TRUE(kit.has_pdb_attributes());
  EXPECT_EQ(&kit.pdb(), record);
  EXPECT_STREQ(kit.pdb().name().c_str(), "PDB Name");
  EXPECT_STREQ(kit.pdb().residue_name().c_str(), "PDB Residue name");
  EXPECT_EQ(kit.pdb().residue_number(), 321);
  EXPECT_EQ(kit.pdb().chain_id(), 111);
  EXPECT_EQ(kit.pdb().number(), 123);
}

TEST_F(Atom_kits, records_are_replaced_removed_and_kept_when_handed_back) {
  auto* first = new QV::Pdb_attributes;
  kit.set_pdb_attributes(first);
  kit.set_pdb_attributes(first);  // the same record: kept, not deleted
  first->set_number(5);
  EXPECT_EQ(kit.pdb().number(), 5);
  auto* second = new QV::Pdb_attributes;
  // A different record replaces the first, and nullptr then leaves the kit with no record.
  kit.set_pdb_attributes(second);
  EXPECT_EQ(&kit.pdb(), second);
  kit.set_pdb_attributes(nullptr);
  EXPECT_FALSE(kit.has_pdb_attributes());

  // A HyperChem record is made for a given atom. Handing the same one in twice keeps it, as with
  // the PDB record above.
  auto* h = new QV::Hyperchem_attributes(atom);
  kit.set_hyperchem_attributes(h);
  kit.set_hyperchem_attributes(h);
  EXPECT_EQ(&kit.hyperchem(), h);
  kit.remove_hyperchem_attributes();
  EXPECT_FALSE(kit.has_hyperchem_attributes());
  // remove_pdb_attributes empties the slot just as setting nullptr did.
  kit.set_pdb_attributes(new QV::Pdb_attributes);
  kit.remove_pdb_attributes();
  EXPECT_FALSE(kit.has_pdb_attributes());
}

// Removing or reading an absent record is expected to fail with text that names the record type
// and ends with the invariant message. The const hyperchem() is used because the non-const one
// makes a default record, as the next test shows.
TEST_F(Atom_kits, a_missing_record_cannot_be_read_or_removed) {
  const std::string tail = " invariant violation: not initialized.";
  const struct {
    const char* name;
    std::function<void()> call;
    const char* holder;
  } cases[] = {
      {"remove pdb", [&] { kit.remove_pdb_attributes(); }, "Pdb_attributes"},
      {"read pdb", [&] { kit.pdb(); }, "Pdb_attributes"},
      {"remove hyperchem", [&] { kit.remove_hyperchem_attributes(); }, "Hyperchem_attributes"},
      {"read hyperchem", [&] { static_cast<const Atom_kit&>(kit).hyperchem(); }, "Hyperchem_attributes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string d = km_test::flaw_description(c.call);
    EXPECT_NE(d.find(c.holder), std::string::npos) << d;
    // Asserting the length first keeps the subtraction below from wrapping around.
    ASSERT_GE(d.size(), tail.size());
    EXPECT_EQ(d.substr(d.size() - tail.size()), tail);
  }
  // The failed calls leave neither record behind.
  EXPECT_FALSE(kit.has_pdb_attributes());
  EXPECT_FALSE(kit.has_hyperchem_attributes());
}

// The non-const hyperchem() creates a record on first use and returns the same one afterwards.
// invariant() is expected to hold for the defaults and after the setters.
TEST_F(Atom_kits, reading_the_hyperchem_record_makes_a_default_one) {
  QV::Hyperchem_attributes& h = kit.hyperchem();
  EXPECT_TRUE(kit.has_hyperchem_attributes());
  EXPECT_EQ(&kit.hyperchem(), &h);
  EXPECT_EQ(h.number(), -1);
  EXPECT_STREQ(h.name().c_str(), "-");
  EXPECT_STREQ(h.type().c_str(), "**");
  EXPECT_STREQ(h.flags().c_str(), "-");
  EXPECT_TRUE(h.invariant());
  h.set_number(17);
  h.set_name("CA");
  h.set_type("CT");
  h.set_flags("h");
  EXPECT_EQ(h.number(), 17);
  EXPECT_STREQ(h.name().c_str(), "CA");
  EXPECT_STREQ(h.type().c_str(), "CT");
  EXPECT_STREQ(h.flags().c_str(), "h");
  // Each pass empties exactly one field of a fresh record, so each of name, type and flags is
  // shown to break the invariant on its own.
  for (int field = 0; field < 3; ++field) {
    QV::Hyperchem_attributes blank(atom);
    if (field == 0) blank.set_name("");
    if (field == 1) blank.set_type("");
    if (field == 2) blank.set_flags("");
    EXPECT_FALSE(blank.invariant()) << field;
  }
}

// bond_order writes the order of the atom's bond at the given index into its out-parameter and
// returns that same reference. Indices follow bond creation order, so 0 is the double bond to
// oxygen.
TEST_F(Atom_kits, the_hyperchem_record_reads_the_orders_of_its_atoms_bonds) {
  Atom_impl o{Element("O")}, h{Element("H")};
  QV::Default_bond double_bond(atom, o, QV::Order::Double), single_bond(atom, h, QV::Order::Single);
  QV::Order order;
  EXPECT_EQ(&kit.hyperchem().bond_order(order, 0), &order);
  EXPECT_EQ(order, QV::Order::Double);
  EXPECT_EQ(kit.hyperchem().bond_order(order, 1), QV::Order::Single);
  EXPECT_EQ(km_test::flaw_description([&] { kit.hyperchem().bond_order(order, 2); }),
            "Index 2 is out of range: the atom has 2 bonds.");
  // The out-of-range call leaves order at the value written by the call before it.
  EXPECT_EQ(order, QV::Order::Single);
}

// The atom leaving scope must delete the three attached commands and the visual. The records are
// created as well, but they have no hook, so only these four deaths are recorded. Sorting makes
// the check independent of deletion order.
TEST_F(Atom_kits, the_kit_deletes_its_listeners_records_and_visuals) {
  std::vector<std::string> deaths;
  struct Mortal_command : QV::Command {
    explicit Mortal_command(std::vector<std::string>& d) : deaths(d) {}
    ~Mortal_command() override { deaths.push_back("command"); }
    void execute() override {}
    std::vector<std::string>& deaths;
  };
  struct Mortal_visual : Recording_visual_atom {
    Mortal_visual(Atom_kit& k, std::vector<std::string>& d) : Recording_visual_atom(k, "v"), deaths(d) {}
    ~Mortal_visual() override { deaths.push_back("visual"); }
    std::vector<std::string>& deaths;
  };
  {
    Atom_impl a{Element("N")};
    a.kit().position_listeners().attach(new Mortal_command(deaths));
    a.kit().charge_listeners().attach(new Mortal_command(deaths));
    a.kit().element_listeners().attach(new Mortal_command(deaths));
    a.kit().add_visual(new Mortal_visual(a.kit(), deaths));
    a.kit().hyperchem();
    a.kit().set_pdb_attributes(new QV::Pdb_attributes);
  }
  std::sort(deaths.begin(), deaths.end());
  EXPECT_EQ(deaths, (std::vector<std::string>{"command", "command", "command", "visual"}));
}
