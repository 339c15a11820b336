/*
 * Checks identities: a Default_id equals only itself, each clone is a new identity, and comparison
 * with an identity of another kind is decided by the left operand's equals. new_identity clones
 * the registered ID prototype and fails when none is registered or the registered one gives no
 * clone.
 */
#include "Atom_groups/Default_id.h"
#include "Atom_groups/ID.h"
#include "Factory/Prototype_repository.h"
#include "support/Engine_prototypes.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An identity of another kind that claims every identity as its own.
struct Generous_id : QV::ID {
  // Generous_id's equals accepts anything, which makes the asymmetry visible.
  QV::ID* clone() const override { return new Generous_id; }
  bool equals(const QV::ID&) const override { return true; }
};

}  // namespace

TEST(Default_id, is_equal_to_itself_only) {
  QV::Default_id a, b;
  EXPECT_TRUE(a == a);
  EXPECT_FALSE(a != a);
  EXPECT_TRUE(a.equals(a));
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(b.equals(a));
}

TEST(Default_id, a_clone_is_a_new_identity) {
  QV::Default_id original;
  std::unique_ptr<QV::ID> copy(original.clone());
  std::unique_ptr<QV::ID> copy_of_copy(copy->clone());
  EXPECT_FALSE(*copy == original);
  EXPECT_FALSE(original == *copy);
  EXPECT_FALSE(*copy_of_copy == *copy);
  EXPECT_TRUE(*copy == *copy);
  ASSERT_NE(dynamic_cast<QV::Default_id*>(copy.get()), nullptr);
}

// The test shows operator== asking the left operand's equals: Default_id refuses another kind,
// while Generous_id accepts it.
TEST(Default_id, is_never_equal_to_an_identity_of_another_kind) {
  QV::Default_id mine;
  Generous_id other;
  EXPECT_FALSE(mine == other);
  EXPECT_TRUE(other == mine);  // the other kind decides for itself
}

using New_identity = km_test::Engine_prototypes;

// Two calls give two identities, each different from the prototype they are cloned from.
TEST_F(New_identity, clones_the_registered_prototype) {
  QV::Own<QV::ID> first = QV::new_identity();
  QV::Own<QV::ID> second = QV::new_identity();
  QV::ID& prototype = QV::prototype<QV::ID>();
  EXPECT_FALSE(first() == prototype);
  EXPECT_FALSE(first() == second());
}

TEST_F(New_identity, fails_without_a_registered_prototype) {
  // Removing every prototype leaves new_identity nothing to clone.
  empty_repository();
  EXPECT_EQ(km_test::flaw_description([] { QV::new_identity(); }), "'class QV::ID *' and 'void' are different types.");
}

// Barren_id clones to null; this covers a prototype that is present but yields no identity.
TEST_F(New_identity, fails_when_the_prototype_yields_no_clone) {
  struct Barren_id : QV::ID {
    QV::ID* clone() const override { return nullptr; }
    bool equals(const QV::ID&) const override { return false; }
  };
  // A registered Barren_id and a registered null pointer must both end in the same failure.
  for (QV::ID* registered : {static_cast<QV::ID*>(new Barren_id), static_cast<QV::ID*>(nullptr)}) {
    // Emptying the repository on each pass leaves only the entry under test registered.
    empty_repository();
    QV::Any entry(new QV::Any::Adopt_holder<QV::ID*>(registered));
    QV::Prototype_repository::instance().add(entry);
    const std::string description = km_test::flaw_description([] { QV::new_identity(); });
    EXPECT_NE(description.find("ID"), std::string::npos) << description;
    // The description names ID and says the new identity was never initialized.
    EXPECT_NE(description.find(" invariant violation: not initialized."), std::string::npos) << description;
  }
}
