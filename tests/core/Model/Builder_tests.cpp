/*
 * Tests Default_builder, which adds atoms, bonds, molecules, residues, joints and restraints to a
 * model. Atoms and bonds are cloned from the model's own prototypes, and every view they carry is
 * cloned with them. The other objects come from the prototype repository, so an empty repository
 * makes those calls fail with a type message and add nothing. A repeated bond is reported as a
 * warning and the first bond is returned. A self-bond throws a Text. The model, user reports,
 * hints and empty_repository come from Model_fixture.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Default_id.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Atom_groups/Residue.h"
#include "Atom_groups/Residue_impl.h"
#include "Factory/Prototype_repository.h"
#include "Interaction/Distance_restraint.h"
#include "Model/Default_builder.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_impl.h"
#include "Model/Model_kit.h"
#include "Util/Text.h"
#include "Model_fixture.h"
#include "support/Flaw_description.h"
#include "support/Recording_visuals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QV::Atom;
using km_test::flaw_description;

class Default_builders : public km_test::Model_fixture {
 protected:
  // A single builder works on the fixture's model and on any other model passed in.
  QV::Default_builder builder;
};

TEST_F(Default_builders, add_atom_clones_the_model_atom_prototype_with_the_element) {
  // The clone starts at the origin with charge 0 and is a distinct object from the model's atom
  // prototype; no hints are produced.
  Atom& o = builder.add_atom(*model, QV::Element("O"));
  ASSERT_EQ(model->atom_count(), 1);
  EXPECT_EQ(&model->atom(0), &o);
  EXPECT_STREQ(o.element().symbol(), "O");
  EXPECT_EQ(o.charge(), 0);
  EXPECT_EQ(o.x(), 0);
  EXPECT_EQ(o.y(), 0);
  EXPECT_EQ(o.z(), 0);
  EXPECT_TRUE(o.kit().has_hyperchem_attributes());
  EXPECT_NE(&o, &model->atom_prototype());
  EXPECT_TRUE(hints.empty());
}

TEST_F(Default_builders, new_atoms_and_bonds_are_drawn_in_every_view_of_the_prototypes) {
  km_test::Call_journal journal;
  // A recording visual is placed on each prototype. Adding two atoms and one bond clones a view
  // three times, one per new object.
  model->atom_prototype().kit().add_visual(
      new km_test::Recording_visual_atom(model->atom_prototype().kit(), "view", &journal));
  model->bond_prototype().kit().add_visual(
      new km_test::Recording_visual_bond(model->bond_prototype().kit(), "view", &journal));
  Atom& a = builder.add_atom(*model, QV::Element("C"));
  Atom& b = builder.add_atom(*model, QV::Element("N"));
  QV::Bond& ab = builder.add_bond(*model, a, b, QV::Order::Single);
  EXPECT_EQ(a.kit().visuals().size(), 1);
  EXPECT_EQ(ab.kit().visuals().size(), 1);
  EXPECT_EQ(journal.count("view.clone"), 3);
}

TEST_F(Default_builders, add_bond_lists_the_bond_in_both_atoms_and_in_the_model) {
  Atom& c = builder.add_atom(*model, QV::Element("C"));
  Atom& o = builder.add_atom(*model, QV::Element("O"));
  // Order('d') reads back as Double; each atom lists the bond, and bound gives the atom at its
  // other end.
  QV::Bond& b = builder.add_bond(*model, c, o, QV::Order('d'));
  ASSERT_EQ(model->bond_count(), 1);
  EXPECT_EQ(&model->bond(0), &b);
  QV::Order order;
  EXPECT_EQ(b.order(order), QV::Order::Double);
  EXPECT_EQ(&c.bond(0), &b);
  EXPECT_EQ(&o.bond(0), &b);
  EXPECT_EQ(&c.bound(0), &o);
  EXPECT_TRUE(hints.empty());
}

TEST_F(Default_builders, a_second_bond_between_two_atoms_is_reported_and_the_first_handed_back) {
  Atom& c = builder.add_atom(*model, QV::Element("C"));
  Atom& o = builder.add_atom(*model, QV::Element("O"));
  QV::Bond& first = builder.add_bond(*model, c, o, QV::Order('d'));
  // A repeat in either direction returns the first bond and keeps its Double order. Each attempt
  // adds one warning naming the atoms by symbol and creation number.
  EXPECT_EQ(&builder.add_bond(*model, c, o, QV::Order('s')), &first);
  EXPECT_EQ(&builder.add_bond(*model, o, c, QV::Order('t')), &first);
  EXPECT_EQ(model->bond_count(), 1);
  EXPECT_EQ(c.bound_count(), 1);
  EXPECT_EQ(o.bound_count(), 1);
  QV::Order order;
  EXPECT_EQ(first.order(order), QV::Order::Double);
  EXPECT_EQ(user->reports,
            (std::vector<std::string>{
                "warning: Atoms C 1 and O 2 are bound already: the second bond between them is left out.",
                "warning: Atoms O 2 and C 1 are bound already: the second bond between them is left out."}));
}

TEST_F(Default_builders, a_bond_from_an_atom_to_itself_is_a_data_error_of_what_is_read) {
  builder.add_atom(*model, QV::Element("C"));
  Atom& n = builder.add_atom(*model, QV::Element("N"));
  try {
    // A self-bond throws a Text rather than a Flaw, and neither the model nor the atom gains a
    // bond.
    builder.add_bond(*model, n, n, QV::Order('s'));
    ADD_FAILURE() << "nothing thrown";
  } catch (const QV::Text& message) {
    EXPECT_STREQ(message.c_str(), "Atom N 2 can not be bound to itself.");
  }
  EXPECT_EQ(model->bond_count(), 0);
  EXPECT_EQ(n.bound_count(), 0);
}

TEST_F(Default_builders, add_molecule_gives_an_empty_molecule_the_caller_fills) {
  // The molecule is a fresh clone rather than the repository prototype, and adding an atom records
  // the molecule in that atom's kit.
  QV::Molecule& m = builder.add_molecule(*model);
  EXPECT_EQ(m.atom_count(), 0);
  EXPECT_NE(&m, &QV::prototype<QV::Molecule>());
  m.add_atom(builder.add_atom(*model, QV::Element("O")));
  m.add_atom(builder.add_atom(*model, QV::Element("H")));
  ASSERT_EQ(model->molecule_count(), 1);
  EXPECT_EQ(model->molecule(0).atom_count(), 2);
  EXPECT_EQ(model->atom(1).kit().molecule(), &m);
}

TEST_F(Default_builders, add_residue_and_add_joint_hand_new_objects_to_the_model) {
  QV::Residue& r = builder.add_residue(*model);
  EXPECT_EQ(&model->residue(0), &r);
  EXPECT_NE(&r, &QV::prototype<QV::Residue>());
  EXPECT_FALSE(r.has_name());

  Atom& s = builder.add_atom(*model, QV::Element("H"));
  Atom& t = builder.add_atom(*model, QV::Element("C"));
  Atom& d = builder.add_atom(*model, QV::Element("C"));
  // The three atoms are kept as stub, terminal and directional in argument order, and the joint's
  // residue is Residue_impl's prototype.
  QV::Joint& j = builder.add_joint(*model, s, t, d);
  EXPECT_EQ(&model->joint(0), &j);
  EXPECT_EQ(&j.stub(), &s);
  EXPECT_EQ(&j.terminal(), &t);
  EXPECT_EQ(&j.directional(), &d);
  EXPECT_EQ(&j.residue(), &QV::Residue_impl::prototype());
  EXPECT_TRUE(hints.empty());
}

TEST_F(Default_builders, a_restraint_is_made_by_the_registered_prototype_and_handed_to_the_models_energy_terms) {
  Atom& a = builder.add_atom(*model, QV::Element("C"));
  Atom& b = builder.add_atom(*model, QV::Element("C"));
  QV::Interaction& added = builder.add_restraint(*model, a, b, "r1", 2.0, 10.0);
  // The repository's restraint prototype produces a Distance_restraint.
  EXPECT_NE(dynamic_cast<QV::Distance_restraint*>(&added), nullptr);
  // A model whose kit has no energy terms (the prototype form) can not take it.
  std::unique_ptr<QV::Model> bare(new QV::Model_impl(QV::Model_kit::prototype));
  Atom& c = builder.add_atom(*bare, QV::Element("C"));
  Atom& d = builder.add_atom(*bare, QV::Element("C"));
  EXPECT_EQ(flaw_description([&] { builder.add_restraint(*bare, c, d, "r1", 2.0, 10.0); }),
            "No composite interaction.");
}

TEST_F(Default_builders, a_missing_prototype_fails_and_adds_nothing) {
  // A repository that holds only the identity: the model's own atom and bond prototypes still
  // work, the repository's other prototypes are missing.
  empty_repository();
  // The repository is emptied, then given only an ID. Atoms and bonds still work through the
  // model's prototypes, while each other call fails, naming the requested pointer type against
  // void.
  QV::Any identity(new QV::Any::Adopt_holder<QV::ID*>(new QV::Default_id));
  QV::Prototype_repository::instance().add(identity);
  Atom& a = builder.add_atom(*model, QV::Element("C"));
  Atom& b = builder.add_atom(*model, QV::Element("C"));
  builder.add_bond(*model, a, b, QV::Order::Single);
  EXPECT_EQ(flaw_description([&] { builder.add_molecule(*model); }),
            "'class QV::Molecule *' and 'void' are different types.");
  EXPECT_EQ(flaw_description([&] { builder.add_residue(*model); }),
            "'class QV::Residue *' and 'void' are different types.");
  EXPECT_EQ(flaw_description([&] { builder.add_joint(*model, a, b, a); }),
            "'class QV::Joint *' and 'void' are different types.");
  EXPECT_EQ(flaw_description([&] { builder.add_restraint(*model, a, b, "r", 1, 1); }),
            "'class QV::Distance_restraint *' and 'void' are different types.");
  // None of the failed calls added a molecule, residue or joint.
  EXPECT_EQ(model->molecule_count() + model->residue_count() + model->joint_count(), 0);
}
