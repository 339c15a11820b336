/*
 * Checks Residue_impl's texts, its atom and joint lists, and clone. Each text starts as "-" (the
 * comment starts empty), and a has_ query is true only when its text is neither blank nor a lone
 * dash. add_atom and add_joint list each object once, in insertion order, and point it back at
 * this residue instead of the shared prototype. The purge calls drop members marked dead.
 * second_joint falls back to the first joint while only one joint exists.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Residue_impl.h"
#include "Model/Joint.h"
#include "Util/Text.h"
#include "support/Bonded_atoms.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <memory>

using QV::Atom;
using QV::Joint;
using QV::Residue;
using QV::Residue_impl;
using km_test::flaw_description;

// The fixture supplies atom(symbol), which makes atoms from the model's prototype; these atoms
// start out pointing at the prototype residue.
class Residues : public km_test::Bonded_atoms {};

TEST_F(Residues, start_with_dashes_and_an_empty_comment_and_have_no_text) {
  const Residue_impl r;
  EXPECT_STREQ(r.ID().c_str(), "-");
  EXPECT_STREQ(r.name().c_str(), "-");
  EXPECT_STREQ(r.short_name().c_str(), "-");
  EXPECT_STREQ(r.alias().c_str(), "-");
  EXPECT_STREQ(r.comment().c_str(), "");
  EXPECT_FALSE(r.has_name());
  EXPECT_FALSE(r.has_short());
  EXPECT_FALSE(r.has_alias());
  EXPECT_FALSE(r.has_comment());
  EXPECT_EQ(r.atom_count(), 0);
  EXPECT_EQ(r.joint_count(), 0);
}

TEST_F(Residues, have_a_text_that_is_neither_blank_nor_a_dash) {
  struct Case {
    const char* text;
    bool present;
  };
  // Only whitespace-only text or exactly "-" counts as absent; "--" and " -" count as present, and
  // the getters return the stored text unchanged either way.
  const Case cases[] = {{"ALA", true}, {" A ", true}, {"-", false}, {"", false},
                        {"  ", false}, {"\t \r\n", false}, {"--", true}, {" -", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Residue_impl r;
    r.set_name(c.text);
    r.set_short(c.text);
    r.set_alias(c.text);
    r.set_comment(c.text);
    EXPECT_EQ(r.has_name(), c.present);
    EXPECT_EQ(r.has_short(), c.present);
    EXPECT_EQ(r.has_alias(), c.present);
    EXPECT_EQ(r.has_comment(), c.present);
    EXPECT_STREQ(r.name().c_str(), c.text);
    EXPECT_STREQ(r.comment().c_str(), c.text);
  }
  Residue_impl r;
  r.set_short("A");
  EXPECT_TRUE(r.has_short());
  EXPECT_FALSE(r.has_name());  // each text apart
}

TEST_F(Residues, a_clone_is_new_and_empty_whatever_the_original_holds) {
  Residue_impl r;
  r.set_name("Alanine");
  r.set_ID("4");
  r.add_atom(atom("C"));
  // clone returns a new residue owned here; it takes none of the name, ID or atoms of r.
  std::unique_ptr<Residue> copy(r.clone());
  EXPECT_FALSE(copy->has_name());
  EXPECT_STREQ(copy->ID().c_str(), "-");
  EXPECT_EQ(copy->atom_count(), 0);
}

TEST_F(Residues, add_atom_appends_each_atom_once_and_names_the_residue) {
  Atom& a = atom("N");
  Atom& b = atom("C");
  // Before it is added, an atom's kit names the shared prototype residue.
  EXPECT_EQ(a.kit().residue(), &Residue_impl::prototype());
  Residue_impl r;
  r.add_atom(a);
  r.add_atom(b);
  // Adding a again is ignored: the count stays 2 and the order stays as first added.
  r.add_atom(a);
  ASSERT_EQ(r.atom_count(), 2);
  EXPECT_EQ(&r.atom(0), &a);
  EXPECT_EQ(&r.atom(1), &b);
  EXPECT_EQ(a.kit().residue(), &r);
  // Indexing past the end raises a Flaw whose text gives the index and the atom count.
  EXPECT_EQ(flaw_description([&] { r.atom(2); }), "Index 2 is out of range: the residue has 2 atoms.");

  // purge_atoms removes the atoms marked dead and keeps the survivors in their order.
  b.set_dead(true);
  r.purge_atoms();
  ASSERT_EQ(r.atom_count(), 1);
  EXPECT_EQ(&r.atom(0), &a);
}

TEST_F(Residues, joints_name_the_residue_and_the_second_joint_falls_back_to_the_first) {
  Atom& s = atom("H");
  Atom& t = atom("N");
  Atom& d = atom("C");
  Joint first(s, t, d);
  Joint second(s, t, d);
  EXPECT_EQ(&first.residue(), &Residue_impl::prototype());

  Residue_impl r;
  EXPECT_EQ(flaw_description([&] { r.first_joint(); }), "The residue has no joints.");
  EXPECT_EQ(flaw_description([&] { r.second_joint(); }), "The residue has no joints.");
  r.add_joint(first);
  EXPECT_EQ(&first.residue(), &r);
  EXPECT_EQ(&r.first_joint(), &first);
  // With a single joint, second_joint returns that same joint.
  EXPECT_EQ(&r.second_joint(), &first);
  r.add_joint(second);
  r.add_joint(first);  // listed once
  EXPECT_EQ(&r.first_joint(), &first);
  EXPECT_EQ(&r.second_joint(), &second);
  EXPECT_EQ(r.joint_count(), 2);
  EXPECT_EQ(&r.joint(1), &second);
  EXPECT_EQ(flaw_description([&] { r.joint(2); }), "Index 2 is out of range: the residue has 2 joints.");

  // Once the dead first joint is purged, the former second joint becomes the first.
  first.set_dead(true);
  r.purge_joints();
  ASSERT_EQ(r.joint_count(), 1);
  EXPECT_EQ(&r.first_joint(), &second);
}
