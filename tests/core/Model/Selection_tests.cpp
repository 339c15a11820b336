/*
 * Tests a model's Selection and the global pick settings around it. Picking keeps a bounded list
 * of the latest atoms, sized by the pick mode, and flags only those atoms. Each pick sends a
 * status line to the user and runs the global atom listeners in order. Selecting, deselecting and
 * inverting flag atoms and bonds and step a counter. Pick mode, pick numbering and the listener
 * list are global, so the fixture restores them and detaches its listeners in its destructor. A
 * last test checks Default_component.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Model/Builder.h"
#include "Model/Default_component.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Selection.h"
#include "Util/DbC.h"
#include "Util/Flaw.h"
#include "Model_fixture.h"
#include "support/Flaw_description.h"
#include "support/Recording_user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <string>
#include <vector>

namespace {

using QV::Atom;

// Notes its tag and the atom's x coordinate in a shared record; can detach listeners as it runs.
struct Noting : QV::Command_1<Atom&> {
  // Holds the record by reference, so the vector must outlive every Noting.
  Noting(std::vector<std::string>& r, const char* t) : record(r), tag(t) {}
  ~Noting() override { record.push_back(std::string(tag) + " deleted"); }
  void execute(Atom& a) override {
    // Atom i sits at x = i, so the x coordinate serves as the atom's index.
    record.push_back(std::string(tag) + " " + std::to_string(static_cast<int>(a.position().x())));
    // Detaches listeners from inside its own run; the list is then cleared so a later run does not
    // detach them again.
    for (QV::Command_1<Atom&>* l : detach_on_run) QV::attach_atom_listener(l, false);
    detach_on_run.clear();
  }
  std::vector<std::string>& record;
  std::string tag;
  std::vector<QV::Command_1<Atom&>*> detach_on_run;
};

class Selections : public km_test::Model_fixture {
 protected:
  // Six carbon atoms at x = 0 to 5, so an atom's x is its index.
  Selections() {
    for (int i = 0; i < 6; ++i) atoms.push_back(&atom("C", i, 0, 0));
  }
  // Pick mode and numbering are global, so they are reset here; detaching the remaining listeners
  // also deletes them, as the listener test's record shows.
  ~Selections() override {
    QV::set_pick_mode(1);
    QV::set_pick_numbering(false);
    for (Noting* l : attached) QV::attach_atom_listener(l, false);
  }
  QV::Selection& selection() { return model->kit().selection(); }
  std::vector<int> picked() {
    std::vector<int> out;
    for (Atom* a : selection().picked()) out.push_back(static_cast<int>(a->position().x()));
    return out;
  }
  std::vector<int> flagged() {
    std::vector<int> out;
    for (int i = 0; i < 6; ++i)
      if (atoms[i]->kit().is_picked()) out.push_back(i);
    return out;
  }
  Noting* listen(const char* tag) {
    attached.push_back(new Noting(record, tag));
    QV::attach_atom_listener(attached.back(), true);
    return attached.back();
  }
  std::vector<Atom*> atoms;
  std::vector<Noting*> attached;
  std::vector<std::string> record;
};

TEST_F(Selections, the_picked_list_keeps_the_latest_atoms_up_to_the_pick_mode) {
  struct Case {
    int mode;
    std::vector<int> picks;
    std::vector<int> kept;
  };
  // Mode 2 with picks 3, 5, 1 drops the oldest, 3, and keeps 5, 1; mode 3 with 0, 1, 0, 2 keeps
  // the last three, 1, 0, 2.
  const Case cases[] = {
      {1, {0, 1}, {1}},
      {4, {0, 1, 2, 3, 4}, {1, 2, 3, 4}},
      {2, {3, 5, 1}, {5, 1}},
      {3, {0, 1, 0, 2}, {1, 0, 2}},
  };
  for (const Case& c : cases) {
    selection().clear_picked();
    QV::set_pick_mode(c.mode);
    for (int i : c.picks) selection().report_atom(*atoms[i]);
    EXPECT_EQ(picked(), c.kept) << "mode " << c.mode;
    // flagged reads atoms in index order, so the kept list is sorted before the two are compared.
    std::vector<int> sorted = c.kept;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(flagged(), sorted) << "mode " << c.mode << ": only the kept atoms are marked";
  }
}

TEST_F(Selections, set_pick_mode_returns_the_previous_mode) {
  EXPECT_EQ(QV::set_pick_mode(3), 1);
  EXPECT_EQ(QV::set_pick_mode(1), 3);
  EXPECT_EQ(QV::pick_mode(), 1);
}

TEST_F(Selections, a_pick_reports_the_atom_as_status) {
  atoms[2]->set_charge(-0.25);
  selection().report_atom(*atoms[2]);
  atoms[3]->kit().set_mot_type_name("CT");
  // set_pick_numbering returns the previous setting. With numbering on, the status adds the atom
  // number and the type name set on the kit.
  EXPECT_FALSE(QV::set_pick_numbering(true));
  selection().report_atom(*atoms[3]);
  EXPECT_TRUE(QV::set_pick_numbering(false));
  const std::vector<std::string> expected = {"status: C    -0.25 e", "status: atom 3    C    0 e    CT"};
  EXPECT_EQ(user->reports, expected);
  // After the report the atom's number is back to -1.
  EXPECT_EQ(atoms[3]->kit().number(), -1) << "numbers are given back after the report";
}

TEST_F(Selections, picking_a_bond_picks_just_its_two_atoms) {
  QV::Bond& b = bond(*atoms[4], *atoms[5]);
  // l is attached only to show that a bond pick runs no listener.
  Noting* l = listen("l");
  QV::set_pick_mode(3);
  // Three earlier picks in mode 3 are replaced by exactly the bond's two atoms.
  for (int i = 0; i < 3; ++i) selection().report_atom(*atoms[i]);
  record.clear();
  user->reports.clear();
  selection().report_bond(b);
  EXPECT_EQ(picked(), (std::vector<int>{4, 5}));
  EXPECT_EQ(flagged(), (std::vector<int>{4, 5}));
  EXPECT_TRUE(record.empty()) << "no listener runs for a bond";
  EXPECT_EQ(user->reports, std::vector<std::string>{"status: Single    "});
  (void)l;
}

TEST_F(Selections, listeners_run_in_order_and_those_detached_meanwhile_go_after_the_run) {
  Noting* first = listen("first");
  Noting* second = listen("second");
  Noting* third = listen("third");
  // The first detaches itself and the third: the third does not run, both are deleted only
  // after the run (the first is still running when it detaches).
  first->detach_on_run = {first, third};
  // first and third are detached during the run, so only second is left for the destructor.
  attached = {second};
  selection().report_atom(*atoms[2]);
  const std::vector<std::string> expected = {"first 2", "second 2", "first deleted", "third deleted"};
  EXPECT_EQ(record, expected);
  // Only second is still attached.
  EXPECT_EQ(QV::atom_listener_count(), 1);
}

TEST_F(Selections, detaching_an_unknown_listener_fails_and_keeps_the_list) {
  listen("a");
  // stranger was never attached, so detaching it must fail and leave the list as it was.
  Noting stranger(record, "stranger");
  try {
    QV::attach_atom_listener(&stranger, false);
    ADD_FAILURE() << "no failure";
  } catch (const QV::Flaw& f) {
    EXPECT_EQ(km_test::flaw_description(f), "No such reference.");
  }
  EXPECT_EQ(QV::atom_listener_count(), 1);
}

TEST_F(Selections, select_deselect_and_invert_count_and_flag) {
  // A bond is selected through its atoms.
  QV::Bond& b = bond(*atoms[1], *atoms[2]);
  selection().report_atom(*atoms[5]);
  EXPECT_EQ(selection().counter(), 0) << "picking does not count";
  selection().select_atom(*atoms[1], true);
  selection().select_bond(b, true);
  EXPECT_TRUE(b.kit().is_selected());
  EXPECT_EQ(selection().counter(), 2);
  // The counter rises by one for each select, invert or deselect_all call, and invert returns the
  // new value: 2 after the two selects, then 3, 4 and finally 5.
  EXPECT_EQ(selection().invert(), 3);
  // The first invert clears atoms 1 and 2, which were selected directly and through the bond, and
  // selects the rest.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(atoms[i]->kit().is_selected(), i != 1 && i != 2) << i;
  EXPECT_EQ(selection().invert(), 4);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(atoms[i]->kit().is_selected(), i == 1 || i == 2) << i;
  selection().deselect_all();
  EXPECT_EQ(selection().counter(), 5);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(atoms[i]->kit().is_selected()) << i;
  // deselect_all also empties the picked list and clears atom 5's pick flag.
  EXPECT_TRUE(selection().picked().empty());
  EXPECT_FALSE(atoms[5]->kit().is_picked());
}

// A DbC part that records its tag when deleted, so the record shows which parts a component
// deleted and in what order.
struct Noting_part : QV::DbC {
  Noting_part(std::vector<std::string>& r, const char* t) : record(r), tag(t) {}
  ~Noting_part() override { record.push_back(tag); }
  std::vector<std::string>& record;
  const char* tag;
};

TEST(Default_components, setters_replace_and_the_destructor_deletes_third_builder_first) {
  std::vector<std::string> record;
  {
    QV::Default_component c;
    c.set_first_part(new Noting_part(record, "old first"));
    // Setting a part replaces the old one and deletes it at once.
    c.set_first_part(new Noting_part(record, "first"));
    EXPECT_EQ(record, std::vector<std::string>{"old first"});
    c.set_third_part(new Noting_part(record, "third"));
    // The clone copies none of the parts: first, third and builder are all null.
    std::unique_ptr<QV::Component> copy(c.clone());
    auto* empty = dynamic_cast<QV::Default_component*>(copy.get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->first_part(), nullptr);
    EXPECT_EQ(empty->third_part(), nullptr);
    EXPECT_EQ(empty->builder(), nullptr);
    record.clear();
  }
  // Destroying the component deletes the third part before the first.
  EXPECT_EQ(record, (std::vector<std::string>{"third", "first"}));
}

}  // namespace
