/*
 * Checks Visual_atom_composite, the group of visuals held by an atom's kit. Each operation is
 * forwarded to every member in the order added, and a member added during forwarding is reached
 * too. clone builds a composite for another kit from each member's clone. Adding null or indexing
 * out of range fails with a fixed message. take_styles_of copies styles view by view. Members made
 * through the fixture write "label.call" entries into one shared journal, so the order of calls
 * across members can be checked.
 */
#include "Atom/Atom_impl.h"
#include "Atom/Visual_atom_composite.h"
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

using km_test::Recording_visual_atom;

namespace {

// A visual that opens one more view the first time it is shown.
struct Opening_visual : Recording_visual_atom {
  using Recording_visual_atom::Recording_visual_atom;
  // The opened flag makes the extra visual appear only on the first show, not on every one.
  void show(bool on) override {
    Recording_visual_atom::show(on);
    if (!opened) {
      opened = true;
      kit().add_visual(new Recording_visual_atom(kit(), "late"));
    }
  }
  bool opened = false;
};

}  // namespace

// Members are initialised in declaration order, so atom must be declared before visuals, which
// refers to atom's kit.
class Visual_atom_composite : public km_test::Engine_prototypes {
 protected:
  QV::Atom_impl atom{QV::Element("C")};
  QV::Visual_atom_composite& visuals = atom.kit().visuals();
  km_test::Call_journal journal;
  Recording_visual_atom* add(const std::string& label) {
    Recording_visual_atom* v = new Recording_visual_atom(atom.kit(), label, &journal);
    atom.kit().add_visual(v);
    return v;
  }
};

// Each entry pairs a call with the text a member records for it. Every member should record that
// text once, prefixed with its label.
TEST_F(Visual_atom_composite, forwards_every_operation_to_each_member_in_order) {
  add("first");
  add("second");
  const struct {
    std::function<void(QV::Visual_atom&)> call;
    std::string recorded;
  } operations[] = {
      {[](QV::Visual_atom& v) { v.show(true); }, "show 1"},
      {[](QV::Visual_atom& v) { v.show(false); }, "show 0"},
      {[](QV::Visual_atom& v) { v.set_colour(255, 0, 12); }, "set_colour 255 0 12"},
      {[](QV::Visual_atom& v) { v.set_drawing_mode(2); }, "set_drawing_mode 2"},
      {[](QV::Visual_atom& v) { v.renew_view(); }, "renew_view"},
      {[](QV::Visual_atom& v) { v.renew_geometry(); }, "renew_geometry"},
      {[](QV::Visual_atom& v) { v.update(); }, "update"},
      {[](QV::Visual_atom& v) { v.renew(); }, "renew"},
      {[](QV::Visual_atom& v) { v.set_style(QV::Visual_style(3)); }, "set_style 3"},
  };
  for (const auto& op : operations) {
    SCOPED_TRACE(op.recorded);
    // The journal is emptied before each operation, so only that operation's forwarded calls are
    // compared.
    journal.calls.clear();
    op.call(visuals);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"first." + op.recorded, "second." + op.recorded}));
  }
  EXPECT_EQ(&visuals.kit(), &atom.kit());
}

// At first the opener is the only member. Showing it adds "late", which must still get "show 1" in
// the same pass. "late" has no journal, so its calls are read from its own list.
TEST_F(Visual_atom_composite, a_member_added_while_forwarding_is_reached_too) {
  atom.kit().add_visual(new Opening_visual(atom.kit(), "opener"));
  visuals.show(true);
  ASSERT_EQ(visuals.size(), 2);
  EXPECT_EQ(dynamic_cast<Recording_visual_atom&>(visuals.at(1)).calls, std::vector<std::string>{"show 1"});
}

// The source members are only asked for clones, so "v1" records just "clone". The source composite
// keeps both its members.
TEST_F(Visual_atom_composite, clone_holds_each_members_clone_for_the_other_kit) {
  Recording_visual_atom* first = add("v1");
  add("v2");
  QV::Atom_impl other(QV::Element("O"));
  std::unique_ptr<QV::Visual_atom> copy(visuals.clone(other.kit()));
  auto* composite = dynamic_cast<QV::Visual_atom_composite*>(copy.get());
  ASSERT_NE(composite, nullptr);
  EXPECT_EQ(&composite->kit(), &other.kit());
  ASSERT_EQ(composite->size(), 2);
  for (int i = 0; i < 2; ++i) {
    auto& member = dynamic_cast<Recording_visual_atom&>(composite->at(i));
    EXPECT_EQ(member.label, i == 0 ? "v1" : "v2");
    EXPECT_EQ(&member.kit(), &other.kit());
  }
  EXPECT_EQ(first->calls, std::vector<std::string>{"clone"});
  EXPECT_EQ(visuals.size(), 2);
}

// With one member, -1, 1 and 7 are all out of range. A failed add of null leaves the size at 1.
TEST_F(Visual_atom_composite, refuses_missing_visuals_and_wrong_indices) {
  add("only");
  EXPECT_EQ(km_test::flaw_description([&] { visuals.add(nullptr); }), "No visual to add.");
  EXPECT_EQ(visuals.size(), 1);
  for (int i : {-1, 1, 7}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(km_test::flaw_description([&] { visuals.at(i); }), "No visual at index " + std::to_string(i) + ".");
  }
}

// An atom or bond added beside an atom is drawn, view by view, in the style that atom has there;
// a member beyond the atom's views keeps its own.
TEST_F(Visual_atom_composite, an_added_atom_and_bond_take_the_style_of_their_atom_in_each_view) {
  // The atom's two views are CPK and Wire_frame, recorded as style 0 and style 3. The third
  // hydrogen visual lies beyond those views, so it gets no set_style call. The composite's own
  // style reads as CPK, that of its first member.
  add("first")->set_style(QV::Visual_style(QV::Visual_style::CPK));
  add("second")->set_style(QV::Visual_style(QV::Visual_style::Wire_frame));
  QV::Atom_impl added{QV::Element("H")};
  for (const char* label : {"h first", "h second", "h third"})
    added.kit().add_visual(new Recording_visual_atom(added.kit(), label, &journal));
  QV::Default_bond bond;
  for (const char* label : {"b first", "b second"})
    bond.kit().add_visual(new km_test::Recording_visual_bond(bond.kit(), label, &journal));
  journal.calls.clear();
  added.kit().visuals().take_styles_of(visuals);
  bond.kit().visuals().take_styles_of(visuals);
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"h first.set_style 0", "h second.set_style 3", "b first.set_style 0",
                                                     "b second.set_style 3"}));
  EXPECT_EQ(added.kit().visuals().at(1).style().style(), QV::Visual_style::Wire_frame);
  EXPECT_EQ(visuals.style().style(), QV::Visual_style::CPK);
}
