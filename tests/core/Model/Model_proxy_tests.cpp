/*
 * Checks that a Model_proxy forwards every read and every change to its target model. Changes made
 * through the proxy are announced by the target, which the fixture's hint record shows. A default
 * proxy points at the No_model singleton and answers as it does, and set_target moves the same
 * proxy to another model. Cloning a proxy gives another proxy on the same target, and deleting
 * either leaves the target whole.
 */
#include "Atom/Atom.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Residue.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "IO/Text_output.h"
#include "Model/Model_kit.h"
#include "Model/Model_proxy.h"
#include "Model/No_model.h"
#include "Model_fixture.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using QV::Model_proxy;
using km_test::flaw_description;

namespace {

// Discards every print, so writing the null model can be called without real output.
struct Null_output : QV::Text_output {
  Text_output& print(const QV::Text&) override { return *this; }
  Text_output& print_line(const QV::Text&) override { return *this; }
};

}  // namespace

class Model_proxies : public km_test::Model_fixture {};

TEST_F(Model_proxies, hand_every_access_and_change_to_the_target) {
  build_sample();
  Model_proxy proxy(*model);
  const Model_proxy& read_only = proxy;
  EXPECT_EQ(&proxy.target(), model.get());
  EXPECT_EQ(proxy.atom_count(), 11);
  EXPECT_EQ(proxy.bond_count(), model->bond_count());
  EXPECT_EQ(proxy.molecule_count(), 2);
  EXPECT_EQ(proxy.residue_count(), 2);
  EXPECT_EQ(proxy.joint_count(), 4);
  EXPECT_EQ(&read_only.atom(3), &model->atom(3));
  EXPECT_EQ(&read_only.bond(1), &model->bond(1));
  EXPECT_EQ(&read_only.molecule(1), &model->molecule(1));
  EXPECT_EQ(&read_only.residue(1), &model->residue(1));
  EXPECT_EQ(&read_only.joint(2), &model->joint(2));
  EXPECT_EQ(&read_only.kit(), &model->kit());
  EXPECT_EQ(&proxy.atom_by_id(model->atom(5).id()), &model->atom(5));
  EXPECT_EQ(&proxy.atom_prototype(), &model->atom_prototype());

  // Changes made through the proxy are the target's, announced by the target.
  proxy.move(QV::Vector_3D_impl(1, 0, 0));
  EXPECT_DOUBLE_EQ(model->atom(0).x(), 1);
  // Exactly one moved hint, raised by the target the fixture listens to.
  EXPECT_EQ(hints, std::vector<int>{QV::Model_event::moved});
  proxy.remove_atom(model->atom(10));
  EXPECT_EQ(model->atom_count(), 10);
  // A molecule emptied of its atoms goes when the proxy is asked to delete empty molecules.
  model->add_molecule(QV::prototype<QV::Molecule>().clone());
  ASSERT_EQ(model->molecule_count(), 3);
  EXPECT_EQ(proxy.delete_empty_molecules(), 1);
  EXPECT_EQ(model->molecule_count(), 2);
  // A wrong index fails as the target's own access does.
  EXPECT_EQ(flaw_description([&] { proxy.atom(10); }), flaw_description([&] { model->atom(10); }));
}

TEST_F(Model_proxies, purge_their_whole_target_when_asked_to_purge_residues) {
  build_sample();
  Model_proxy proxy(*model);
  model->atom(9).set_dead(true);
  // Unlike the model's own purge_residues, which removes only residues, the proxy's call purges
  // the whole target, so the dead hydrogen at index 9 goes: 11 atoms become 10.
  proxy.purge_residues();
  EXPECT_EQ(model->atom_count(), 10);
  EXPECT_EQ(elements(), "NCCONCCOOH");
}

TEST_F(Model_proxies, clone_to_a_proxy_on_the_same_target_and_never_delete_it) {
  build_sample();
  // Made with new so the clone and then the proxy can be deleted explicitly before checking that
  // the target still has all 11 atoms.
  auto* proxy = new Model_proxy(*model);
  std::unique_ptr<QV::Model> copy(proxy->clone());
  auto* copy_proxy = dynamic_cast<Model_proxy*>(copy.get());
  ASSERT_NE(copy_proxy, nullptr);
  EXPECT_EQ(&copy_proxy->target(), model.get());
  copy.reset();
  delete proxy;
  EXPECT_EQ(model->atom_count(), 11);
  EXPECT_EQ(elements(), "NCCONCCOOHH");
}

TEST_F(Model_proxies, on_the_null_model_answer_as_the_null_model_does) {
  // With no target given, the proxy answers for the No_model singleton.
  Model_proxy proxy;
  QV::No_model& none = QV::No_model::instance();
  EXPECT_EQ(&proxy.target(), &none);
  EXPECT_TRUE(proxy.invariant());
  EXPECT_EQ(proxy.atom_count(), 0);
  EXPECT_EQ(proxy.bond_count(), 0);
  EXPECT_EQ(proxy.molecule_count(), 0);
  EXPECT_EQ(&proxy.kit(), &none.kit());
  Null_output out;
  EXPECT_FALSE(proxy.write(out));
  EXPECT_FALSE(proxy.save("a.qvl", "auto detect"));
  EXPECT_EQ(flaw_description([&] { proxy.atom(0); }), "The null model has no atoms.");
  EXPECT_EQ(flaw_description([&] { proxy.atom_prototype(); }), "The null model has no atom prototype.");
  // Cloning the null-model proxy still gives a model, with no atoms.
  std::unique_ptr<QV::Model> copy(proxy.clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->atom_count(), 0);

  // Pointed elsewhere, the same proxy reaches the new target.
  build_sample();
  proxy.set_target(*model);
  EXPECT_EQ(proxy.atom_count(), 11);
}
