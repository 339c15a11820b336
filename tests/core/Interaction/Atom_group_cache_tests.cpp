/*
 * Tests the caches that copy each atom of a group into a flat record, for interactions to work on.
 * rebuild fills the records in group order and points each atom's kit at its record.
 * store_positions and store_forces copy records back into atoms and kits without notifying anyone.
 * Bond_group_cache adds bond records that point at their atoms' records. The empty functions clear
 * the records and the kits' pointers but keep the storage. Each test builds its own cache on the
 * fixture's sample model.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Event/Command.h"
#include "Geometry/Vector_3D_impl.h"
#include "Interaction/Bond_group_cache.h"
#include "Model/Model.h"
#include "core/Model/Model_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts how many times it runs, to detect position notifications.
struct Counter : QV::Command {
  explicit Counter(int& n) : runs(n) {}
  void execute() override { ++runs; }
  int& runs;
};

// The sample chain and water of Model_fixture, with charges, types and forces set on the kits.
class Atom_group_caches : public km_test::Model_fixture {
 protected:
  // Gives atom i values derived from i, so each record can be matched with its atom. For example,
  // atom 3 gets charge 0.3, type 5, induction 1.5 and force (3, 1, 2).
  Atom_group_caches() {
    build_sample();
    for (int i = 0; i < model->atom_count(); ++i) {
      QV::Atom& a = model->atom(i);
      a.set_charge(0.1 * i);
      a.kit().set_mot_type_index(2 + i);
      a.kit().set_induction_quantity(0.5 * i);
      a.kit().set_force(QV::Vector_3D_impl(i, 1, 2));
      a.kit().set_stretch_force(QV::Vector_3D_impl(i, 3, 4));
      a.kit().set_angle_force(QV::Vector_3D_impl(i, 5, 6));
      a.kit().set_torsion_force(QV::Vector_3D_impl(i, 7, 8));
      a.kit().set_improper_force(QV::Vector_3D_impl(i, 9, 10));
      a.kit().set_multiple_time_step_force(QV::Vector_3D_impl(i, 11, 12));
    }
  }
};

TEST_F(Atom_group_caches, rebuild_copies_every_atom_in_group_order_and_appends_three_spares) {
  QV::Bond_group_cache cache(model.get(), *model);
  const int n = model->atom_count();
  // rebuild returns the number of atoms copied. The vector holds three more records after them,
  // which record_count leaves out.
  EXPECT_EQ(cache.rebuild(), n);
  ASSERT_EQ(cache.records().size(), static_cast<std::size_t>(n + 3));
  EXPECT_EQ(cache.record_count(), n);
  for (int i = 0; i < n; ++i) {
    const QV::Atom_cache_record& r = cache.records()[i];
    const QV::Atom& a = model->atom(i);
    EXPECT_EQ(r.index, i);
    EXPECT_EQ(r.atom, &a);
    // Each kit points back at its own record, so atom and record can be reached from each other.
    EXPECT_EQ(a.kit().cache_record(), &r);
    EXPECT_EQ(r.position.x, a.position().x());
    EXPECT_EQ(r.position.y, a.position().y());
    EXPECT_DOUBLE_EQ(r.charge, 0.1 * i);
    EXPECT_DOUBLE_EQ(r.induction_quantity, 0.5 * i);
    EXPECT_EQ(r.type, 2 + i);
    EXPECT_EQ(r.scale, 1.0);
    EXPECT_EQ(r.marks, 0u);
    EXPECT_EQ(r.molecule, a.kit().molecule());
    EXPECT_EQ(r.torsion_force.y, 7);
    EXPECT_EQ(r.multiple_time_step_force.z, 12);
  }
  for (int i = n; i < n + 3; ++i) {
    const QV::Atom_cache_record& r = cache.records()[i];
    // The spares are marked by index -1, a far-off position, zero charge and zero scale, yet still
    // point at an atom.
    EXPECT_EQ(r.index, -1);
    EXPECT_EQ(r.position.x, 123456789.0);
    EXPECT_EQ(r.charge, 0);
    EXPECT_EQ(r.scale, 0);
    EXPECT_NE(r.atom, nullptr);
  }
}

TEST_F(Atom_group_caches, neighbours_are_record_indices_in_neighbour_list_order) {
  // Built from the model alone, this cache makes atom records and neighbour lists but no bond
  // records.
  QV::Atom_group_cache cache(*model);
  cache.rebuild();
  auto neighbours = [&](int i) { return std::vector<int>(cache.neighbours_begin(i), cache.neighbours_end(i)); };
  for (int i = 0; i < model->atom_count(); ++i) {
    const QV::Atom& a = model->atom(i);
    std::vector<int> expected;
    // Records follow group order, so an atom's model index is also its record index.
    for (int b = 0; b < a.bound_count(); ++b) expected.push_back(index_of(*model, a.bound(b)));
    EXPECT_EQ(neighbours(i), expected) << "atom " << i;
  }
  // In the sample, atom 2 is bound to atoms 1, 3 and 4, in that neighbour-list order.
  EXPECT_EQ(neighbours(2), (std::vector<int>{1, 3, 4}));
}

TEST_F(Atom_group_caches, store_forces_without_an_evaluation_leaves_the_kits_as_they_were) {
  QV::Atom_group_cache cache(*model);
  cache.rebuild();
  // The records hold the forces copied from the kits, so writing them back leaves the kits
  // unchanged.
  cache.store_forces();
  for (int i = 0; i < model->atom_count(); ++i) {
    const QV::Atom_kit& kit = model->atom(i).kit();
    EXPECT_EQ(kit.force().x(), i);
    EXPECT_EQ(kit.force().z(), 2);
    EXPECT_EQ(kit.stretch_force().y(), 3);
    EXPECT_EQ(kit.angle_force().z(), 6);
    EXPECT_EQ(kit.torsion_force().y(), 7);
    EXPECT_EQ(kit.improper_force().z(), 10);
    EXPECT_EQ(kit.multiple_time_step_force().y(), 11);
  }
}

TEST_F(Atom_group_caches, store_forces_and_positions_write_the_records_back_silently) {
  int moved = 0;
  model->atom(3).kit().position_listeners().attach(new Counter(moved));
  // Drops the hints made while the model was built, so the final check sees only hints from the
  // two stores.
  hints.clear();
  QV::Atom_group_cache cache(*model);
  cache.rebuild();
  QV::Atom_cache_record& r = cache.records()[3];
  r.position = {7, 8, 9};
  r.force = {1.5, 2.5, 3.5};
  r.improper_force = {-1, -2, -3};
  cache.store_positions();
  cache.store_forces();
  const QV::Atom& a = model->atom(3);
  EXPECT_EQ(a.position().x(), 7);
  EXPECT_EQ(a.position().z(), 9);
  EXPECT_EQ(a.kit().force().y(), 2.5);
  EXPECT_EQ(a.kit().improper_force().z(), -3);
  // Positions written back from records notify no listener and make no hint.
  EXPECT_EQ(moved, 0);
  EXPECT_TRUE(hints.empty());
}

TEST_F(Atom_group_caches, bond_records_point_at_their_atoms_records_and_the_kits_at_them) {
  QV::Bond_group_cache cache(model.get(), *model);
  cache.rebuild();
  cache.rebuild_bonds();
  ASSERT_EQ(cache.bond_records().size(), static_cast<std::size_t>(model->bond_count()));
  for (int i = 0; i < model->bond_count(); ++i) {
    const QV::Bond_cache_record& b = cache.bond_records()[i];
    QV::Bond& bond = model->bond(i);
    EXPECT_EQ(b.bond, &bond);
    EXPECT_EQ(b.index, i);
    // Bond records start with word 0.
    EXPECT_EQ(b.word, 0);
    EXPECT_EQ(b.first, bond.atom(0).kit().cache_record());
    EXPECT_EQ(b.second, bond.atom(1).kit().cache_record());
    EXPECT_EQ(bond.kit().cache_record(), &b);
  }
}

TEST_F(Atom_group_caches, emptying_takes_the_kits_pointers_back_and_keeps_the_storage) {
  QV::Bond_group_cache cache(model.get(), *model);
  cache.rebuild();
  cache.rebuild_bonds();
  const QV::Atom_cache_record* storage = cache.records().data();
  // The bond records, which point into the atom records, are emptied first here.
  cache.empty_bond_records();
  cache.empty_records();
  EXPECT_TRUE(cache.records().empty());
  EXPECT_TRUE(cache.bond_records().empty());
  EXPECT_EQ(cache.record_count(), 0);
  for (int i = 0; i < model->atom_count(); ++i) EXPECT_EQ(model->atom(i).kit().cache_record(), nullptr);
  for (int i = 0; i < model->bond_count(); ++i) EXPECT_EQ(model->bond(i).kit().cache_record(), nullptr);
  cache.rebuild();
  // A rebuild after emptying reuses the same storage.
  EXPECT_EQ(cache.records().data(), storage);
  // Without records nothing is written back.
  cache.empty_records();
  model->atom(0).kit().set_force(QV::Vector_3D_impl(4, 4, 4));
  // With no records, the stores write nothing, so the force set by hand stays.
  cache.store_forces();
  cache.store_positions();
  EXPECT_EQ(model->atom(0).kit().force().x(), 4);
}

TEST_F(Atom_group_caches, without_a_bond_group_no_bond_records_are_made) {
  // With no bond group, rebuild_bonds makes no bond records.
  QV::Bond_group_cache cache(nullptr, *model);
  cache.rebuild();
  cache.rebuild_bonds();
  EXPECT_FALSE(cache.has_bonds());
  EXPECT_TRUE(cache.bond_records().empty());
}

TEST_F(Atom_group_caches, an_atom_added_after_the_rebuild_is_skipped_and_bonds_to_it_get_no_record) {
  QV::Bond_group_cache cache(model.get(), *model);
  cache.rebuild();
  QV::Atom& late = atom("C", 1, 1, 1);
  bond(model->atom(0), late);
  cache.rebuild_bonds();
  // The late atom has no record, so its new bond gets none and the count is one less than the
  // model's bonds.
  EXPECT_EQ(cache.bond_records().size(), static_cast<std::size_t>(model->bond_count() - 1));
  late.kit().set_force(QV::Vector_3D_impl(3, 3, 3));
  cache.store_forces();
  // The late atom has no record, so store_forces leaves its kit force as it was.
  EXPECT_EQ(late.kit().force().x(), 3);
  // Empties the cache before it goes away, so the kits hold no pointers into it.
  cache.empty_bond_records();
  cache.empty_records();
}

}  // namespace
