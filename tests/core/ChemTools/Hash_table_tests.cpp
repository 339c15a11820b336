/*
 * Tests the open-addressing hash tables that hold angle and torsion parameters. A table's slot
 * count comes from hash_table_size, a key of type indices hashes to a 32-bit sum of byte-shifted
 * entries, and a lookup probes from the home slot, the hash modulo the size. Angle_Hash_table
 * keeps one parameter per key and refuses duplicates, while Hash_table keeps a list of torsion
 * terms per key and appends to it. Filling past fixed thresholds reports warnings and then errors,
 * and a full table or a probe cycle without a free slot leaves a new key unstored and reported.
 */
#include "ChemTools/Angle_Hash_table.h"
#include "ChemTools/Hash_table.h"
#include "core/ChemTools/Chem_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QV::Angle_Hash_table;
using QV::Angle_parameter;
using QV::Hash_table;
using QV::Torsion_term;
using QV::Torsion_terms;

namespace {

const char overflow_error[] = "error: Hash_table::set\nOverflow";
const char overflow_warning[] = "warning: Hash_table::set\nOverflow";

// Builds a list of one term with divider 1 and phase 0.
Torsion_terms one_term(int periodicity, double barrier) { return {Torsion_term{1, periodicity, barrier, 0.0}}; }

}  // namespace

class Hash_tables : public km_test::Chem_fixture {};

TEST_F(Hash_tables, sizes_come_from_the_list_of_primes) {
  const struct {
    int requested, size;
  } cases[] = {{4001, 4001}, {100, 101}, {1, 7},       {0, 7},       {-5, 7},      {7, 7},
               {8, 11},      {14, 101},  {4002, 5003}, {5003, 5003}, {5004, 5004}, {6000, 6000}};
  for (const auto& c : cases) {
    EXPECT_EQ(QV::hash_table_size(c.requested), c.size) << c.requested;
    EXPECT_EQ(Angle_Hash_table(c.requested).size(), c.size) << c.requested;
  }
  const Hash_table t(4001);
  EXPECT_EQ(t.size(), 4001);
  EXPECT_EQ(t.count(), 0);
  // Every slot of a new table is free.
  for (int slot : {0, 2000, 4000}) EXPECT_TRUE(t.is_free(slot));
}

TEST_F(Hash_tables, keys_hash_by_shifted_sums_that_wrap) {
  const int k234[] = {2, 3, 4};
  // 2 + (3 << 8) + (4 << 16) = 2 + 768 + 262144 = 262914.
  EXPECT_EQ(QV::hash_of_key(k234, 3), 262914u);
  const int four[] = {1, 2, 3, 4};
  EXPECT_EQ(QV::hash_of_key(four, 4), 1u + (2u << 8) + (3u << 16) + (4u << 24));
  const int negative[] = {-1};
  // A negative entry converts to unsigned, so -1 sets all 32 bits.
  EXPECT_EQ(QV::hash_of_key(negative, 1), 0xFFFFFFFFu);
  const int overflowing[] = {0, 0, 0, 0x1FF};  // the ninth bit falls off the top
  EXPECT_EQ(QV::hash_of_key(overflowing, 4), 0xFF000000u);
  const int fifth[] = {1, 0, 0, 0, 1};  // the fifth entry is not shifted again
  // The shifts run 0, 8, 16, 24 and the fifth entry adds unshifted, giving 1 + 1 = 2.
  EXPECT_EQ(QV::hash_of_key(fifth, 5), 2u);
}

TEST_F(Hash_tables, probing_visits_multiples_of_the_home_slot) {
  Angle_Hash_table t(4001);
  EXPECT_EQ(t.find({2, 3, 4}), nullptr);
  // home() answers the home slot of the key last looked up: 262914 mod 4001 = 2849, since 4001 ×
  // 65 = 260065.
  EXPECT_EQ(t.home(), 2849);

  // Keys of one home slot 2849 fill 2849, 2 x 2849 and 3 x 2849 modulo 4001.
  t.set({2, 3, 4}, {1, 0.1});
  t.set({2849, 0, 0}, {2, 0.2});
  t.set({2849 + 4001, 0, 0}, {3, 0.3});
  EXPECT_EQ(t.home(), 2849);
  EXPECT_EQ(t.key(2849), (Angle_Hash_table::Key{2, 3, 4}));
  EXPECT_EQ(t.key(1697), (Angle_Hash_table::Key{2849, 0, 0}));
  // 2 × 2849 = 5698 gives 1697 and 3 × 2849 = 8547 gives 545 modulo 4001; the key 6850 also has
  // home 2849, because 6850 mod 4001 = 2849.
  EXPECT_EQ(t.key(545), (Angle_Hash_table::Key{2849 + 4001, 0, 0}));
  EXPECT_FALSE(t.is_free(545));

  // Home slot 0 steps by one downwards.
  t.set({0, 0, 0}, {4, 0.4});
  t.set({4001, 0, 0}, {5, 0.5});
  EXPECT_EQ(t.home(), 0);
  // Multiples of 0 stay at 0, so home 0 steps one slot down instead, wrapping to 4000.
  EXPECT_EQ(t.key(4000), (Angle_Hash_table::Key{4001, 0, 0}));

  EXPECT_EQ(t.count(), 5);
  const struct {
    Angle_Hash_table::Key key;
    double k;
  } stored[] = {{{2, 3, 4}, 1}, {{2849, 0, 0}, 2}, {{6850, 0, 0}, 3}, {{0, 0, 0}, 4}, {{4001, 0, 0}, 5}};
  for (const auto& s : stored) {
    const Angle_parameter* p = t.find(s.key);
    ASSERT_NE(p, nullptr) << s.k;
    EXPECT_EQ(p->k, s.k);
  }
  // Key order matters: 4 3 2 hashes differently and is not found.
  EXPECT_EQ(t.find({4, 3, 2}), nullptr);
  EXPECT_TRUE(user.reports.empty());
}

TEST_F(Hash_tables, a_duplicate_angle_is_refused_and_keeps_its_first_value) {
  Angle_Hash_table t(4001);
  t.set({HC, CT, HC}, {35, 1.9});
  t.set({HC, CT, HC}, {99, 2.5});
  ASSERT_EQ(user.reports.size(), 1u);
  // The report names each key entry by its type name.
  EXPECT_EQ(user.reports[0], "error: Angle_Hash_table::set\nKey HC CT HC  already exist.");
  EXPECT_EQ(t.count(), 1);
  ASSERT_NE(t.find({HC, CT, HC}), nullptr);
  EXPECT_EQ(t.find({HC, CT, HC})->k, 35);
  EXPECT_EQ(t.find({HC, CT, HC})->angle, 1.9);
}

TEST_F(Hash_tables, torsion_terms_of_one_key_are_appended_in_order) {
  Hash_table t(4001);
  t.set({HC, CT, CT, HC}, one_term(3, 0.15));
  t.set({HC, CT, CT, HC}, {Torsion_term{2, 2, 0.25, 3.14}, Torsion_term{1, 1, 0.5, 0}});
  t.set({CT, CT, CT, CT}, one_term(3, 0.18));
  // count counts keys, not terms.
  EXPECT_EQ(t.count(), 2);
  const Torsion_terms* terms = t.find({HC, CT, CT, HC});
  ASSERT_NE(terms, nullptr);
  ASSERT_EQ(terms->size(), 3u);
  EXPECT_EQ((*terms)[0].periodicity, 3);
  EXPECT_EQ((*terms)[0].barrier, 0.15);
  EXPECT_EQ((*terms)[1].divider, 2);
  EXPECT_EQ((*terms)[1].phase, 3.14);
  EXPECT_EQ((*terms)[2].periodicity, 1);
  ASSERT_NE(t.find({CT, CT, CT, CT}), nullptr);
  EXPECT_EQ(t.find({CT, CT, CT, CT})->size(), 1u);
  EXPECT_EQ(t.find({CT, CT, CT, HC}), nullptr);
  EXPECT_TRUE(user.reports.empty());

  // clear_with_lists removes every key and its term list but keeps the slot count.
  t.clear_with_lists();
  EXPECT_EQ(t.count(), 0);
  EXPECT_EQ(t.size(), 4001);
  EXPECT_EQ(t.find({HC, CT, CT, HC}), nullptr);
}

TEST_F(Hash_tables, filling_up_warns_then_reports_errors) {
  Angle_Hash_table t(7);
  std::vector<std::string> expected;
  for (int i = 0; i < 7; ++i) {
    // Before the store, count >= 3 warns and count >= 6 is an error; every store is made.
    if (i >= 6)
      expected.push_back(overflow_error);
    else if (i >= 3)
      expected.push_back(overflow_warning);
    t.set({i, 0, 0}, {double(i), 0});
    EXPECT_EQ(t.count(), i + 1);
  }
  // The size-7 table warns for i = 3, 4 and 5 and gives an error for i = 6.
  EXPECT_EQ(user.reports, expected);
  for (int i = 0; i < 7; ++i) ASSERT_NE(t.find({i, 0, 0}), nullptr) << i;
}

TEST_F(Hash_tables, a_full_table_finds_no_absent_key_and_stores_nothing_new) {
  Angle_Hash_table angles(7);
  Hash_table torsions(7);
  for (int i = 0; i < 7; ++i) {
    angles.set({i, 0, 0}, {double(i), 0});
    torsions.set({i, 0, 0, 0}, one_term(i, 0));
  }
  user.reports.clear();

  // Every probe sequence ends after one pass.
  for (int i = 7; i < 20; ++i) {
    // On a full table, the probe for an absent key stops after one pass over all slots and returns
    // nullptr.
    EXPECT_EQ(angles.find({i, 1, 0}), nullptr);
    EXPECT_EQ(torsions.find({i, 1, 0, 0}), nullptr);
  }

  angles.set({CT, CT, CT}, {1, 1});
  EXPECT_EQ(angles.count(), 7);
  EXPECT_EQ(angles.find({CT, CT, CT}), nullptr);
  // A new key in a full table gets two reports, the overflow error and one naming the key, and is
  // not stored.
  const std::vector<std::string> refused = {overflow_error, "error: Hash_table::set\nFull: the key CT CT CT was not stored."};
  EXPECT_EQ(user.reports, refused);

  // A key already present still takes more terms.
  user.reports.clear();
  torsions.set({3, 0, 0, 0}, one_term(9, 0.9));
  // A key already present adds its term in its own slot, so only the overflow error is reported.
  EXPECT_EQ(user.reports, std::vector<std::string>{overflow_error});
  ASSERT_EQ(torsions.find({3, 0, 0, 0})->size(), 2u);
  EXPECT_EQ(torsions.find({3, 0, 0, 0})->at(1).periodicity, 9);

  user.reports.clear();
  torsions.set({-1, CT, 0, 0}, one_term(1, 1));
  EXPECT_EQ(torsions.count(), 7);
  ASSERT_EQ(user.reports.size(), 2u);
  // Entries print as type names: 0 becomes "?", the name of type 0, while -1, outside the list,
  // prints as the number.
  EXPECT_EQ(user.reports[1], "error: Hash_table::set\nFull: the key -1 CT ? ? was not stored.");
}

TEST_F(Hash_tables, a_probe_cycle_that_misses_the_free_slots_ends) {
  // 6000 slots are not a prime: home 3000 steps between slots 3000 and 0 only.
  Hash_table t(6000);
  t.set({3000, 0, 0, 0}, one_term(1, 1));
  t.set({0, 0, 0, 0}, one_term(2, 2));
  EXPECT_EQ(t.find({9000, 0, 0, 0}), nullptr);
  // 9000 mod 6000 = 3000, and both slots in its cycle are taken, so the key is refused with 5998
  // slots free; at count 2 no overflow report comes before the Full error.
  t.set({9000, 0, 0, 0}, one_term(3, 3));
  EXPECT_EQ(t.count(), 2);
  EXPECT_EQ(t.find({9000, 0, 0, 0}), nullptr);
  ASSERT_EQ(user.reports.size(), 1u);
  EXPECT_EQ(user.reports[0].rfind("error: Hash_table::set\nFull: the key ", 0), 0u);
}
