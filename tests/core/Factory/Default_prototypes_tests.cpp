/*
 * Tests the default prototypes: which concrete type backs each interface, the empty state each
 * starts in, and how models and atoms cloned from them get parts of their own. It also tests the
 * order in which the repository files and releases them. Each test relies on the Engine_prototypes
 * fixture, whose empty_repository helper and log member are used below, to start with the defaults
 * registered.
 */
#include "Atom/Atom_impl.h"
#include "Atom_groups/Default_bond.h"
#include "Atom_groups/Default_id.h"
#include "Atom_groups/Molecule_impl.h"
#include "Atom_groups/Residue_impl.h"
#include "Factory/Default_prototypes.h"
#include "Factory/Prototype_repository.h"
#include "Interaction/Distance_restraint.h"
#include "Model/Joint.h"
#include "Model/Model_impl.h"
#include "Model/Model_kit.h"
#include "Add_builder_impl.h"
#include "support/Engine_prototypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using km_test::Engine_prototypes;

// Only renames the shared fixture for these tests.
class Default_prototypes : public Engine_prototypes {};

TEST_F(Default_prototypes, are_an_identity_a_carbon_with_a_hyperchem_record_and_a_single_bond) {
  // The identity prototype must be a Default_id; dynamic_cast answers null for any other type.
  EXPECT_NE(dynamic_cast<QV::Default_id*>(&QV::prototype<QV::ID>()), nullptr);

  QV::Atom& atom = QV::prototype<QV::Atom>();
  ASSERT_NE(dynamic_cast<QV::Atom_impl*>(&atom), nullptr);
  EXPECT_STREQ(atom.element().symbol(), "C");
  EXPECT_EQ(atom.bound_count(), 0);
  ASSERT_TRUE(atom.kit().has_hyperchem_attributes());
  // The default atom's record starts with the name "-".
  EXPECT_STREQ(atom.kit().hyperchem().name().c_str(), "-");
  EXPECT_FALSE(atom.kit().has_pdb_attributes());

  QV::Bond& bond = QV::prototype<QV::Bond>();
  ASSERT_NE(dynamic_cast<QV::Default_bond*>(&bond), nullptr);
  // order is passed by reference to bond.order, which also answers the order.
  QV::Order order;
  EXPECT_EQ(bond.order(order), QV::Order::Single);
  EXPECT_EQ(bond.atom_count(), 0);
}

TEST_F(Default_prototypes, include_an_empty_residue_joint_and_molecule_apart_from_the_placeholders) {
  QV::Residue& residue = QV::prototype<QV::Residue>();
  ASSERT_NE(dynamic_cast<QV::Residue_impl*>(&residue), nullptr);
  // The registered residue is a separate object from Residue_impl's own placeholder. The joint
  // below points at that placeholder instead.
  EXPECT_NE(&residue, &QV::Residue_impl::prototype());
  EXPECT_EQ(residue.atom_count(), 0);
  EXPECT_EQ(residue.joint_count(), 0);

  QV::Joint& joint = QV::prototype<QV::Joint>();
  EXPECT_FALSE(joint.has_fragment());
  EXPECT_EQ(&joint.residue(), &QV::Residue_impl::prototype());

  QV::Molecule& molecule = QV::prototype<QV::Molecule>();
  ASSERT_NE(dynamic_cast<QV::Molecule_impl*>(&molecule), nullptr);
  EXPECT_NE(&molecule, &QV::Molecule_impl::prototype());
  EXPECT_STREQ(molecule.ID().c_str(), "-");
  EXPECT_EQ(molecule.atom_count(), 0);
}

TEST_F(Default_prototypes, include_an_empty_restraint_and_a_model_whose_kit_has_the_prototype_form) {
  QV::Distance_restraint& restraint = QV::prototype<QV::Distance_restraint>();
  EXPECT_EQ(restraint.r_eqv(), 0);
  EXPECT_EQ(restraint.k(), 0);

  QV::Model& model = QV::prototype<QV::Model>();
  ASSERT_NE(dynamic_cast<QV::Model_impl*>(&model), nullptr);
  EXPECT_EQ(model.atom_count(), 0);
  EXPECT_STREQ(model.kit().file_name.c_str(), "");
  EXPECT_FALSE(model.kit().has_rigid_body());
  // Its own atom and bond prototypes, cloned from the registered ones.
  EXPECT_NE(&model.atom_prototype(), &QV::prototype<QV::Atom>());
  EXPECT_STREQ(model.atom_prototype().element().symbol(), "C");
  EXPECT_NE(&model.bond_prototype(), &QV::prototype<QV::Bond>());
}

TEST_F(Default_prototypes, every_atom_cloned_from_the_prototype_starts_with_its_own_hyperchem_record) {
  QV::Atom& prototype = QV::prototype<QV::Atom>();
  std::unique_ptr<QV::Atom> h(prototype.clone(QV::Element("H")));
  ASSERT_TRUE(h->kit().has_hyperchem_attributes());
  // The clone's record is a separate object from the prototype's, so changing one leaves the other
  // as it was. The clone also gets a different id.
  EXPECT_NE(&h->kit().hyperchem(), &prototype.kit().hyperchem());
  EXPECT_STREQ(h->kit().hyperchem().type().c_str(), "**");
  EXPECT_FALSE(h->id() == prototype.id());
}

TEST_F(Default_prototypes, are_filed_in_order_and_released_newest_first) {
  // Emptying the repository first proves that the registration below is what files the atom
  // prototype.
  empty_repository();
  EXPECT_TRUE(QV::Prototype_repository::instance().find(typeid(QV::Atom*)).is_empty());
  QV::register_default_prototypes();
  // Clears the log so that only the release records of the second empty_repository are compared.
  log.clear();
  empty_repository();
  EXPECT_EQ(log.all(),
            "destroy class QV::Add_builder *\n"
            "destroy class QV::Model *\n"
            "destroy class QV::Molecule *\n"
            "destroy class QV::Joint *\n"
            "destroy class QV::Residue *\n"
            "destroy class QV::Distance_restraint *\n"
            "destroy class QV::Bond *\n"
            "destroy class QV::Atom *\n"
            "destroy class QV::ID *\n");
}

TEST_F(Default_prototypes, a_second_registration_files_new_objects) {
  QV::Atom* first = &QV::prototype<QV::Atom>();
  QV::register_default_prototypes();
  // A second registration files a fresh atom, and prototype answers that newest one.
  EXPECT_NE(&QV::prototype<QV::Atom>(), first);
}

TEST_F(Default_prototypes, fail_on_a_shut_down_repository_without_leaking) {
  QV::Prototype_repository::instance().shutdown();
  // Registering on a repository that was shut down throws a Flaw.
  EXPECT_THROW(QV::register_default_prototypes(), QV::Flaw);
}

TEST_F(Default_prototypes, include_an_add_builder_that_makes_one_builder_per_model) {
  auto* registered = dynamic_cast<QV::Add_builder_impl*>(&QV::prototype<QV::Add_builder>());
  ASSERT_NE(registered, nullptr);
  std::unique_ptr<QV::Model> model(QV::prototype<QV::Model>().clone());
  QV::Add_builder& builder = model->kit().add_builder();
  // The model's builder is not the registered prototype, and repeated calls on one model answer
  // the same builder.
  EXPECT_NE(&builder, registered);
  EXPECT_EQ(&model->kit().add_builder(), &builder);
  EXPECT_NE(dynamic_cast<QV::Add_builder_impl*>(&builder), nullptr);
}
