/*
 * Checks Visual_bond_composite, the visual held in a bond kit that passes each call on to the
 * member visuals added through that kit. Members are Recording_visual_bond objects that write
 * "label.call" into one shared journal, so the tests read the order in which members were reached.
 * The fixture's composite is the one inside its Default_bond's kit, and clones are bound to
 * another bond's kit.
 */
#include "Atom/Atom_impl.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Default_bond.h"
#include "Model/Visual_bond_composite.h"
#include "Model/Visual_style.h"
#include "support/Engine_prototypes.h"
#include "support/Flaw_description.h"
#include "support/Recording_visuals.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using km_test::Recording_visual_bond;

class Visual_bond_composite : public km_test::Engine_prototypes {
 protected:
  QV::Default_bond bond;
  QV::Visual_bond_composite& visuals = bond.kit().visuals();
  km_test::Call_journal journal;
  // Makes a recording visual bound to the bond's kit and hands its raw pointer to the kit's
  // add_visual. The pointer is returned so a test can read that member's own call list later.
  Recording_visual_bond* add(const std::string& label) {
    Recording_visual_bond* v = new Recording_visual_bond(bond.kit(), label, &journal);
    bond.kit().add_visual(v);
    return v;
  }
};

TEST_F(Visual_bond_composite, forwards_every_operation_to_each_member_in_order) {
  add("first");
  add("second");
  // Each operation is paired with the text every member must record for it.
  const struct {
    std::function<void(QV::Visual_bond&)> call;
    std::string recorded;
  } operations[] = {
      {[](QV::Visual_bond& v) { v.show(true); }, "show 1"},
      {[](QV::Visual_bond& v) { v.show(false); }, "show 0"},
      {[](QV::Visual_bond& v) { v.renew_view(); }, "renew_view"},
      {[](QV::Visual_bond& v) { v.renew_geometry(); }, "renew_geometry"},
      {[](QV::Visual_bond& v) { v.update(); }, "update"},
      {[](QV::Visual_bond& v) { v.set_colour(1, 2, 3); }, "set_colour 1 2 3"},
      {[](QV::Visual_bond& v) { v.set_style(QV::Visual_style(2)); }, "set_style 2"},
  };
  for (const auto& op : operations) {
    SCOPED_TRACE(op.recorded);
    // The journal is cleared per operation so each check sees only that operation's calls.
    journal.calls.clear();
    op.call(visuals);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"first." + op.recorded, "second." + op.recorded}));
  }
  // The composite reports the kit of the bond that holds it.
  EXPECT_EQ(&visuals.kit(), &bond.kit());
}

// renew runs three passes over all members rather than each member's full renew in turn: every
// view first, then every geometry, then every update.
TEST_F(Visual_bond_composite, renew_is_its_own_view_geometry_and_update_in_turn) {
  add("first");
  add("second");
  visuals.renew();
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"first.renew_view", "second.renew_view", "first.renew_geometry",
                                                     "second.renew_geometry", "first.update", "second.update"}));
}

// clone returns a new composite bound to the given kit, holding a clone of each member in the same
// order. The original member records "clone" as its only call.
TEST_F(Visual_bond_composite, clone_holds_each_members_clone_for_the_other_kit) {
  Recording_visual_bond* first = add("v1");
  add("v2");
  QV::Default_bond other;
  std::unique_ptr<QV::Visual_bond> copy(visuals.clone(other.kit()));
  auto* composite = dynamic_cast<QV::Visual_bond_composite*>(copy.get());
  ASSERT_NE(composite, nullptr);
  EXPECT_EQ(&composite->kit(), &other.kit());
  ASSERT_EQ(composite->size(), 2);
  for (int i = 0; i < 2; ++i) {
    auto& member = dynamic_cast<Recording_visual_bond&>(composite->at(i));
    EXPECT_EQ(member.label, i == 0 ? "v1" : "v2");
    EXPECT_EQ(&member.kit(), &other.kit());
  }
  EXPECT_EQ(first->calls, std::vector<std::string>{"clone"});
}

// A null visual is refused with a flaw and nothing is added. at on the empty composite is refused
// with the index named in the message.
TEST_F(Visual_bond_composite, refuses_missing_visuals_and_wrong_indices) {
  EXPECT_EQ(km_test::flaw_description([&] { visuals.add(nullptr); }), "No visual to add.");
  EXPECT_EQ(visuals.size(), 0);
  EXPECT_EQ(km_test::flaw_description([&] { visuals.at(0); }), "No visual at index 0.");
}
