/*
 * Tests Rigid_body_impl. A body lists fixed and floating joints together in the order they were
 * added, and also lists each kind on its own. Destroying the body deletes every joint. Each joint
 * owns a Counted_fragment whose destructor increments the fixture's counter, so the count after
 * destruction shows how many joints were deleted. Bad indices, null joints and the reserved
 * operation fail with Flaws.
 */
#include "Atom/Atom.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Model/Rigid_body_impl.h"
#include "support/Bonded_atoms.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <memory>

using QV::Atom;
using km_test::flaw_description;

namespace {

// A fragment that counts its deletions, and so those of the joint that owns it.
struct Counted_fragment : QV::Arbitrary_atom_group {
  // Points at a counter outside the fragment, so the count survives the fragment's deletion.
  explicit Counted_fragment(int* deleted) : deleted_(deleted) {}
  ~Counted_fragment() override { ++*deleted_; }
  int* deleted_;
};

}  // namespace

class Rigid_bodies : public km_test::Bonded_atoms {
 protected:
  // Three atoms at distinct positions give each joint its reference positions and atoms.
  Atom& s = atom("H");
  Atom& t = atom("N", 1, 0, 0);
  Atom& d = atom("C", 1, 1, 0);
  int deleted = 0;

  // Each call builds a new joint that owns a new counted fragment; the caller passes it to a body
  // that takes it.
  QV::Fixed_joint* fixed() {
    return new QV::Fixed_joint(s.position(), t.position(), d.position(), s, t, d,
                               QV::Own<QV::Atom_group>(new Counted_fragment(&deleted)));
  }
  QV::Float_joint* floating() {
    return new QV::Float_joint(s.position(), t.position(), d.position(), s, t, d,
                               QV::Own<QV::Atom_group>(new Counted_fragment(&deleted)));
  }
};

TEST_F(Rigid_bodies, list_every_joint_and_each_kind_apart_and_delete_each_once) {
  auto body = std::make_unique<QV::Rigid_body_impl>();
  // Used through the Rigid_body interface, so the checks go through the base class calls.
  QV::Rigid_body& face = *body;
  EXPECT_EQ(face.joint_count(), 0);
  QV::Float_joint* f = floating();
  QV::Fixed_joint* x1 = fixed();
  QV::Fixed_joint* x2 = fixed();
  face.add_float_joint(f);
  face.add_fixed_joint(x1);
  face.add_fixed_joint(x2);

  ASSERT_EQ(face.joint_count(), 3);
  // joint(i) runs over both kinds in the order they were added, while fixed_joint and float_joint
  // index only their own kind.
  EXPECT_EQ(&face.joint(0), f);
  EXPECT_EQ(&face.joint(1), x1);
  EXPECT_EQ(&face.joint(2), x2);
  ASSERT_EQ(face.fixed_count(), 2);
  EXPECT_EQ(&face.fixed_joint(0), x1);
  EXPECT_EQ(&face.fixed_joint(1), x2);
  ASSERT_EQ(face.float_count(), 1);
  EXPECT_EQ(&face.float_joint(0), f);
  const QV::Rigid_body& read_only = face;
  EXPECT_EQ(&read_only.fixed_joint(1), x2);

  body.reset();
  // Three joints give three fragment deletions, so each joint was deleted exactly once.
  EXPECT_EQ(deleted, 3);
}

TEST_F(Rigid_bodies, refuse_wrong_indices_missing_joints_and_the_reserved_operation) {
  QV::Rigid_body_impl body;
  body.add_fixed_joint(fixed());
  // With one fixed joint, joint(1) is out of range, float_joint(0) fails on an empty list, and
  // index -1 is refused as well.
  EXPECT_EQ(flaw_description([&] { body.joint(1); }), "Index 1 is out of range: the rigid body has 1 joints.");
  EXPECT_EQ(flaw_description([&] { body.float_joint(0); }),
            "Index 0 is out of range: the rigid body has 0 floating joints.");
  EXPECT_EQ(flaw_description([&] { body.fixed_joint(-1); }),
            "Index -1 is out of range: the rigid body has 1 fixed joints.");
  EXPECT_EQ(flaw_description([&] { body.add_fixed_joint(nullptr); }), "A rigid body can not take a missing joint.");
  EXPECT_EQ(flaw_description([&] { body.add_float_joint(nullptr); }), "A rigid body can not take a missing joint.");
  // The refused nulls left the count at one.
  EXPECT_EQ(body.joint_count(), 1);
  EXPECT_EQ(flaw_description([&] { body.reserved(); }), "Fix me");
}
