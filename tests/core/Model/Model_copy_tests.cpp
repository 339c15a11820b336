/*
 * Tests Model's clone, multiply and merge against Model_fixture's 11-atom sample: an eight-atom
 * chain in two residues with four joints, plus a three-atom water. The helpers turn a model into
 * strings and index lists, so a copy is compared by structure rather than by address. A reference
 * into the wrong model shows up as index -1. The fixture's hints record the source model's change
 * notifications, so each test also checks what the operation announced. Failing cases check that
 * the model is left unchanged.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/ID.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Atom_groups/Residue.h"
#include "Factory/Prototype_repository.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Selection.h"
#include "Model_fixture.h"
#include "support/Flaw_description.h"
#include "support/Recording_visuals.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

using QV::Atom;
using QV::Model;
using QV::Model_event;
using km_test::flaw_description;

namespace {

// One order letter per bond in model order, so a copy must keep both the bond sequence and each
// bond's order.
std::string order_letters(const Model& m) {
  std::string s;
  for (int i = 0; i < m.bond_count(); ++i) {
    QV::Order o;
    s += m.bond(i).order(o).letter();
  }
  return s;
}

// The index in the model of each joint's stub, terminal and directional atom, and its local ID.
std::vector<std::string> joints_of(const Model& m) {
  std::vector<std::string> out;
  for (int i = 0; i < m.joint_count(); ++i) {
    const QV::Joint& j = m.joint(i);
    // index_of gives -1 for an atom outside m, so a joint still pointing into the source model
    // prints -1 and fails the comparison.
    out.push_back(std::to_string(km_test::Model_fixture::index_of(m, j.stub())) + " " +
                  std::to_string(km_test::Model_fixture::index_of(m, j.terminal())) + " " +
                  std::to_string(km_test::Model_fixture::index_of(m, j.directional())) + " #" + j.local_ID().c_str());
  }
  return out;
}

// The model indices of a residue's joints.
std::vector<int> residue_joints(const Model& m, const QV::Residue& r) {
  std::vector<int> out;
  for (int k = 0; k < r.joint_count(); ++k)
    for (int i = 0; i < m.joint_count(); ++i)
      if (&m.joint(i) == &r.joint(k)) out.push_back(i);
  return out;
}

// Each bond's partner indices in each atom's lists, "a:b,c" per atom, so that the registration
// of the copied bonds with their atoms is compared too.
std::vector<std::string> neighbours(const Model& m) {
  std::vector<std::string> out;
  for (int i = 0; i < m.atom_count(); ++i) {
    std::string s = std::to_string(i) + ":";
    for (int k = 0; k < m.atom(i).bound_count(); ++k)
      s += std::to_string(km_test::Model_fixture::index_of(m, m.atom(i).bound(k))) + ",";
    out.push_back(s);
  }
  return out;
}

}  // namespace

class Model_copies : public km_test::Model_fixture {};

TEST_F(Model_copies, a_clone_holds_one_copy_of_every_object_with_the_same_relations) {
  build_sample();
  // Atom 9 is a water hydrogen; a non-zero charge shows that charges are copied too.
  model->atom(9).set_charge(0.4);
  std::unique_ptr<Model> copy(model->clone());

  EXPECT_EQ(elements(*copy), elements());
  EXPECT_EQ(bonds_of(*copy), bonds_of(*model));
  EXPECT_EQ(order_letters(*copy), order_letters(*model));
  EXPECT_EQ(neighbours(*copy), neighbours(*model));
  for (int i = 0; i < model->atom_count(); ++i) {
    const Atom& from = model->atom(i);
    const Atom& to = copy->atom(i);
    EXPECT_NE(&from, &to);
    // Copied atoms get new ids, not the source's.
    EXPECT_FALSE(from.id() == to.id());
    EXPECT_DOUBLE_EQ(to.x(), from.x());
    EXPECT_DOUBLE_EQ(to.y(), from.y());
  }
  EXPECT_DOUBLE_EQ(copy->atom(9).charge(), 0.4);

  // The four joints of build_sample, at the same indices and with local IDs 0 to 3.
  EXPECT_EQ(joints_of(*copy), (std::vector<std::string>{"0 1 2 #0", "3 2 1 #1", "4 5 6 #2", "7 6 5 #3"}));
  ASSERT_EQ(copy->residue_count(), 2);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(indices(*copy, copy->residue(r)), indices(*model, model->residue(r)));
    EXPECT_EQ(residue_joints(*copy, copy->residue(r)), residue_joints(*model, model->residue(r)));
    // Each copied joint points back to the copy's residue, not the source's.
    EXPECT_EQ(&copy->residue(r).joint(0).residue(), &copy->residue(r));
  }
  ASSERT_EQ(copy->molecule_count(), 2);
  for (int m = 0; m < 2; ++m) EXPECT_EQ(indices(*copy, copy->molecule(m)), indices(*model, model->molecule(m)));
  // The molecules' residue lists are rebuilt from the copied atoms.
  ASSERT_EQ(copy->molecule(0).residue_count(), 2);
  EXPECT_EQ(&copy->molecule(0).residue(1), &copy->residue(1));
  // The water molecule has no residues, and its copy has none either.
  EXPECT_EQ(copy->molecule(1).residue_count(), 0);
  // Atom 5 lies in GLY; its kit must name the copy's molecule and residue.
  EXPECT_EQ(copy->atom(5).kit().molecule(), &copy->molecule(0));
  EXPECT_EQ(copy->atom(5).kit().residue(), &copy->residue(1));

  // Cloning sends no notification to the source model.
  EXPECT_TRUE(hints.empty());
}

TEST_F(Model_copies, residues_keep_their_texts_but_not_their_ids_and_the_source_is_numbered) {
  build_sample();
  // Texts set here must not reach the copy; the copy gets "-" IDs and mm_type 0.
  model->residue(1).set_ID("B");
  model->molecule(0).set_ID("chain");
  model->molecule(0).set_mm_type(4);
  std::unique_ptr<Model> copy(model->clone());

  const QV::Residue& ala = copy->residue(0);
  EXPECT_STREQ(ala.name().c_str(), "ALA");
  EXPECT_STREQ(ala.short_name().c_str(), "A");
  EXPECT_STREQ(ala.alias().c_str(), "Alanine");
  EXPECT_STREQ(ala.comment().c_str(), "first");
  EXPECT_STREQ(copy->residue(1).name().c_str(), "GLY");
  EXPECT_FALSE(copy->residue(1).has_short());
  EXPECT_STREQ(copy->residue(1).ID().c_str(), "-");
  EXPECT_STREQ(copy->molecule(0).ID().c_str(), "-");
  EXPECT_EQ(copy->molecule(0).mm_type(), 0);

  // The numbering the copy needed stays in the source.
  EXPECT_STREQ(model->residue(0).ID().c_str(), "1");
  EXPECT_STREQ(model->residue(1).ID().c_str(), "2");
  EXPECT_STREQ(model->molecule(0).ID().c_str(), "0");
  EXPECT_STREQ(model->molecule(1).ID().c_str(), "1");
  for (int i = 0; i < model->atom_count(); ++i) EXPECT_EQ(model->atom(i).kit().number(), i);
  EXPECT_STREQ(model->joint(3).local_ID().c_str(), "3");
}

TEST_F(Model_copies, a_clone_of_molecules_without_residues_has_empty_residue_lists) {
  Atom& a = atom("C");
  Atom& b = atom("C", 1.5);
  bond(a, b);
  molecule({&a, &b});
  std::unique_ptr<Model> copy(model->clone());
  ASSERT_EQ(copy->molecule_count(), 1);
  EXPECT_EQ(copy->molecule(0).atom_count(), 2);
  EXPECT_EQ(copy->molecule(0).residue_count(), 0);
  EXPECT_EQ(copy->residue_count(), 0);
}

TEST_F(Model_copies, copied_bonds_are_drawn_in_ball_and_stick_and_the_copied_prototypes_are_hidden) {
  km_test::Call_journal journal;
  // Recording visuals on both prototypes log each call they receive into the journal.
  model->bond_prototype().kit().add_visual(
      new km_test::Recording_visual_bond(model->bond_prototype().kit(), "view", &journal));
  model->atom_prototype().kit().add_visual(
      new km_test::Recording_visual_atom(model->atom_prototype().kit(), "view", &journal));
  Atom& a = atom("C");
  Atom& b = atom("O", 1.2);
  bond(a, b, 'd');
  // Calls made while building are dropped, so only the calls from the clone remain.
  journal.calls.clear();

  std::unique_ptr<Model> copy(model->clone());
  const auto& prototype_bond = copy->bond_prototype().kit().visuals();
  ASSERT_EQ(prototype_bond.size(), 1);
  // Hidden, then cloned for the bond the copy made.
  EXPECT_EQ(static_cast<const km_test::Recording_visual_bond&>(prototype_bond.at(0)).calls,
            (std::vector<std::string>{"show 0", "clone"}));
  const auto& prototype_atom = copy->atom_prototype().kit().visuals();
  ASSERT_EQ(prototype_atom.size(), 1);
  EXPECT_EQ(static_cast<const km_test::Recording_visual_atom&>(prototype_atom.at(0)).calls,
            std::vector<std::string>{"show 0"});

  const auto& drawn = copy->bond(0).kit().visuals();
  ASSERT_EQ(drawn.size(), 1);
  EXPECT_EQ(static_cast<const km_test::Recording_visual_bond&>(drawn.at(0)).calls,
            (std::vector<std::string>{"show 1", "set_style 2", "renew_view", "renew_geometry", "update"}));
  EXPECT_EQ(copy->atom(0).kit().visuals().size(), 1);
}

TEST_F(Model_copies, multiply_appends_copies_with_bonds_inside_each_copy_and_joint_ids_per_copy) {
  build_sample();
  const std::vector<std::string> bonds = bonds_of(*model);
  QV::Arbitrary_atom_group added;
  // Appends two copies of the whole model and collects the new atoms in added.
  model->multiply(2, &added);

  // 11 atoms plus two copies of 11 give 33.
  EXPECT_EQ(model->atom_count(), 33);
  EXPECT_EQ(elements(), "NCCONCCOOHHNCCONCCOOHHNCCONCCOOHH");
  ASSERT_EQ(added.atom_count(), 22);
  for (int i = 0; i < 22; ++i) EXPECT_EQ(&added.atom(i), &model->atom(11 + i));

  std::vector<std::string> expected = bonds;
  // Each bond of copy k has both ends shifted by 11 * k, so "0-1" adds "11-12" and "22-23".
  for (int k = 1; k <= 2; ++k)
    for (const std::string& b : bonds) {
      const std::size_t dash = b.find('-');
      expected.push_back(std::to_string(std::stoi(b.substr(0, dash)) + 11 * k) + "-" +
                         std::to_string(std::stoi(b.substr(dash + 1)) + 11 * k));
    }
  EXPECT_EQ(bonds_of(*model), expected);

  ASSERT_EQ(model->joint_count(), 12);
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(model->joint(4 + 4 * k + i).local_ID().c_str(), std::to_string(4 * k + i).c_str());
  EXPECT_EQ(joints_of(*model)[9], "25 24 23 #5");  // the second copy's joint 1: (3 2 1) + 22
  // Residue 5 is the second copy's GLY, holding joints 10 and 11.
  EXPECT_EQ(residue_joints(*model, model->residue(5)), (std::vector<int>{10, 11}));
  EXPECT_EQ(model->residue_count(), 6);
  EXPECT_EQ(model->molecule_count(), 6);
  // Molecule 5 is the second copy's water: atoms 30 to 32.
  EXPECT_EQ(indices(*model, model->molecule(5)), (std::vector<int>{30, 31, 32}));
  // A single changed notification for the whole multiply.
  EXPECT_EQ(hints, std::vector<int>{Model_event::changed});

  // Every new atom belongs to this model now.
  model->atom(20).detach();
  EXPECT_EQ(model->atom_count(), 32);
}

TEST_F(Model_copies, multiply_by_zero_adds_nothing_and_still_announces) {
  build_sample();
  QV::Arbitrary_atom_group added;
  // Zero copies still sends the single changed notification.
  model->multiply(0, &added);
  EXPECT_EQ(model->atom_count(), 11);
  EXPECT_EQ(added.atom_count(), 0);
  EXPECT_EQ(hints, std::vector<int>{Model_event::changed});
}

TEST_F(Model_copies, merge_takes_everything_over_and_leaves_the_other_model_empty) {
  build_sample();
  std::unique_ptr<Model> other(model->clone());
  std::vector<int> other_hints;
  other->kit().attach(new km_test::Hint_record(other_hints), true);
  // Atom 2 of the other model is expected at 11 + 2 = 13 after the merge.
  Atom* from_other = &other->atom(2);

  model->merge(*other);
  EXPECT_EQ(model->atom_count(), 22);
  EXPECT_EQ(model->bond_count(), 18);
  EXPECT_EQ(model->molecule_count(), 4);
  EXPECT_EQ(model->residue_count(), 4);
  EXPECT_EQ(model->joint_count(), 8);
  EXPECT_EQ(&model->atom(13), from_other);
  EXPECT_EQ(other->atom_count() + other->bond_count() + other->molecule_count() + other->residue_count() +
                other->joint_count(),
            0);
  // Only the receiving model is notified; the emptied one hears nothing.
  EXPECT_EQ(hints, std::vector<int>{Model_event::changed});
  EXPECT_TRUE(other_hints.empty());

  // Deleting the emptied model deletes none of what it gave.
  other.reset();
  // Atom 2 was bonded to atoms 1, 3 and 4, and those bonds survive the other model's deletion.
  EXPECT_EQ(model->atom(13).bound_count(), 3);
  // Joint 5 is the other model's joint 1, (3 2 1), whose terminal is that atom.
  EXPECT_EQ(&model->joint(5).terminal(), from_other);
  // The merged atoms name this model as their owner.
  from_other->detach();
  EXPECT_EQ(model->atom_count(), 21);
  // Both joints that used the atom, joint 4 as directional and joint 5 as terminal, go with it: 8
  // - 2 = 6.
  EXPECT_EQ(model->joint_count(), 6);
}

TEST_F(Model_copies, merge_takes_over_the_picked_atoms_of_the_other_model_after_its_own) {
  build_sample();
  std::unique_ptr<Model> other(model->clone());
  Atom* own = &model->atom(1);
  Atom* theirs = &other->atom(4);
  model->kit().selection().picked().push_back(own);
  own->kit().set_picked(true);
  other->kit().selection().picked().push_back(theirs);
  theirs->kit().set_picked(true);

  model->merge(*other);
  // The other model's picked atoms follow this model's own, and keep their picked flag.
  EXPECT_EQ(model->kit().selection().picked(), (std::deque<Atom*>{own, theirs}));
  EXPECT_TRUE(other->kit().selection().picked().empty());
  EXPECT_TRUE(theirs->kit().is_picked());

  // Clearing both models touches no deleted atom (the sanitizer build sees any such read).
  model->clear();
  other->clear();
  EXPECT_TRUE(model->kit().selection().picked().empty());
  EXPECT_EQ(model->atom_count() + other->atom_count(), 0);
}

TEST_F(Model_copies, a_model_can_not_be_merged_into_itself) {
  build_sample();
  // Self-merge is refused before anything changes, and nothing is announced.
  EXPECT_EQ(flaw_description([&] { model->merge(*model); }), "A model can not be merged into itself.");
  EXPECT_EQ(model->atom_count(), 11);
  EXPECT_TRUE(hints.empty());
}

TEST_F(Model_copies, a_bond_to_an_atom_outside_the_model_fails_the_copy_instead_of_joining_another_atom) {
  Atom& inside = atom("C");
  atom("C", 1.5);
  std::unique_ptr<Atom> outside(QV::prototype<QV::Atom>().clone(QV::Element("O")));
  // Number 1 is the index of the second atom, so a copy that matched atoms by number would bond to
  // that atom.
  outside->kit().set_number(1);  // the index of an atom the copy does hold
  QV::Bond* stray = model->bond_prototype().create(inside, *outside, QV::Order::Single);
  model->add_bond(stray);

  EXPECT_EQ(flaw_description([&] { std::unique_ptr<Model> copy(model->clone()); }),
            "The model refers to an atom it does not hold.");
  // Multiply fails the same way and adds no atom.
  EXPECT_EQ(flaw_description([&] { model->multiply(1); }), "The model refers to an atom it does not hold.");
  EXPECT_EQ(model->atom_count(), 2);

  // Dropping the stray bond through purge also removes it from the outside atom's list, as the
  // zero count shows.
  stray->set_dead(true);
  model->purge();
  EXPECT_EQ(model->bond_count(), 0);
  EXPECT_EQ(outside->bound_count(), 0);
}
