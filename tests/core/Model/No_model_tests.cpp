/*
 * Tests No_model, the single null model. Its counts are zero, clone gives null, and write and save
 * return false. Element and lookup accessors throw Flaws with fixed messages. Every mutator is
 * accepted and ignored, so the sample model and any objects passed in stay untouched. Its kit is
 * one placeholder, the same for const and non-const access. A Default_builder asked to add to it
 * fails with a Flaw, and a refused bond leaves the atoms' bond counts unchanged.
 */
#include "Atom/Atom.h"
#include "Atom/Element.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Order.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "IO/Text_output.h"
#include "Model/Default_builder.h"
#include "Model/Model_kit.h"
#include "Model/No_model.h"
#include "Model_fixture.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using QV::No_model;
using km_test::flaw_description;

namespace {

// Discards all text, giving write a sink to print into.
struct Null_output : QV::Text_output {
  Text_output& print(const QV::Text&) override { return *this; }
  Text_output& print_line(const QV::Text&) override { return *this; }
};

}  // namespace

class Null_model : public km_test::Model_fixture {
 protected:
  // instance() returns one shared object, so this reference and every later call see the same null
  // model.
  No_model& none = No_model::instance();
};

TEST_F(Null_model, is_one_object_that_counts_nothing_and_clones_to_none) {
  EXPECT_EQ(&No_model::instance(), &none);
  EXPECT_EQ(none.atom_count(), 0);
  EXPECT_EQ(none.bond_count(), 0);
  EXPECT_EQ(none.molecule_count(), 0);
  EXPECT_EQ(none.residue_count(), 0);
  EXPECT_EQ(none.joint_count(), 0);
  EXPECT_EQ(none.clone(), nullptr);
  EXPECT_TRUE(none.invariant());
  Null_output out;
  EXPECT_FALSE(none.write(out));
  EXPECT_FALSE(none.save("a.qvl", "auto detect"));
}

TEST_F(Null_model, element_and_lookup_accesses_fail_instead_of_handing_out_nothing) {
  // Const and non-const accessors are both checked, and each must throw the same message.
  const No_model& read_only = none;
  build_sample();
  const QV::ID& id = model->atom(0).id();
  const struct {
    std::function<void()> access;
    const char* description;
  } cases[] = {
      {[&] { none.atom(0); }, "The null model has no atoms."},
      {[&] { read_only.atom(0); }, "The null model has no atoms."},
      {[&] { none.bond(0); }, "The null model has no bonds."},
      {[&] { read_only.molecule(0); }, "The null model has no molecules."},
      {[&] { none.residue(0); }, "The null model has no residues."},
      {[&] { read_only.joint(0); }, "The null model has no joints."},
      {[&] { none.atom_by_id(id); }, "The null model has no atoms."},
      {[&] { read_only.atom_by_id(id); }, "The null model has no atoms."},
      {[&] { none.joint_by_local_id("0"); }, "The null model has no joints."},
      {[&] { none.release_molecule(model->molecule(0)); }, "The null model has no molecules."},
      {[&] { none.atom_prototype(); }, "The null model has no atom prototype."},
      {[&] { none.bond_prototype(); }, "The null model has no bond prototype."},
  };
  for (const auto& c : cases) EXPECT_EQ(flaw_description(c.access), c.description);
  // release_molecule on the null model must not take the molecule away from the real model, which
  // still has its two.
  EXPECT_EQ(model->molecule_count(), 2);
}

TEST_F(Null_model, its_kit_is_one_placeholder_kit_that_announces_to_nobody_else) {
  QV::Model_kit& kit = none.kit();
  EXPECT_EQ(&none.kit(), &kit);
  EXPECT_EQ(&static_cast<const No_model&>(none).kit(), &kit);
  EXPECT_EQ(&kit.model(), &none);
  EXPECT_STREQ(kit.file_name.c_str(), "");
  EXPECT_FALSE(kit.has_rigid_body());
  EXPECT_NE(&kit, &model->kit());
}

TEST_F(Null_model, takes_nothing_over_and_changes_nothing) {
  build_sample();
  std::unique_ptr<QV::Atom> atom(QV::prototype<QV::Atom>().clone(QV::Element("N")));
  none.add_atom(atom.get());  // still the caller's: the unique_ptr deletes it
  std::unique_ptr<QV::Molecule> molecule(QV::prototype<QV::Molecule>().clone());
  // The molecule likewise stays owned by its unique_ptr.
  none.add_molecule(molecule.get());
  none.set_atom_prototype(nullptr);

  // merge, remove_atom and the other calls are given the populated sample; the checks below show
  // none of them changes it or sends a hint.
  none.merge(*model);
  none.move(QV::Vector_3D_impl(1, 1, 1));
  none.rotate(QV::Vector_3D_impl(0, 0, 1), 1);
  none.multiply(3);
  none.remove_atom(model->atom(0));
  none.clear();
  none.forget();
  none.purge();
  none.purge_residues();
  none.detect_molecules();
  none.reserved();
  none.clear_names();
  none.load("a.qvl", "auto detect");
  none.load_replacing("a.qvl", "auto detect");
  none.pull_on("a.qvl", "auto detect");
  none.close();

  EXPECT_EQ(none.atom_count(), 0);
  // The sample's element string is unchanged, so the calls above left the real model's atoms in
  // place.
  EXPECT_EQ(elements(), "NCCONCCOOHH");
  EXPECT_DOUBLE_EQ(model->atom(0).x(), 0);
  EXPECT_TRUE(hints.empty());
}

TEST_F(Null_model, a_builder_gets_no_object_from_it_and_leaks_none) {
  QV::Default_builder builder;
  EXPECT_EQ(flaw_description([&] { builder.add_atom(none, QV::Element("O")); }),
            "The null model has no atom prototype.");
  // Molecules, residues and joints are created but then refused by the null model, which gives a
  // different message from the prototype lookups that fail for atoms and bonds.
  EXPECT_EQ(flaw_description([&] { builder.add_molecule(none); }), "The model did not take the new object.");
  EXPECT_EQ(flaw_description([&] { builder.add_residue(none); }), "The model did not take the new object.");
  build_sample();
  EXPECT_EQ(flaw_description([&] { builder.add_joint(none, model->atom(0), model->atom(1), model->atom(2)); }),
            "The model did not take the new object.");
  const int bonds = model->atom(0).bound_count();
  EXPECT_EQ(flaw_description([&] { builder.add_bond(none, model->atom(0), model->atom(9), QV::Order::Single); }),
            "The null model has no bond prototype.");
  // The refused bond leaves atom 0's bond count as it was.
  EXPECT_EQ(model->atom(0).bound_count(), bonds);
  EXPECT_EQ(none.molecule_count(), 0);
}
