#include "../Storable/Storable_fixture.h"
#include "Editor.h"
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom_groups/Molecular_group.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Residue.h"
#include "Model/Cleaner.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Model_proxy.h"
#include "Model/Sequence_editor.h"
#include "Sequence_editor_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A toy polymer of carbons on a zig-zag line in the xy plane, bonds of 1.5 A: a residue file
// holds a leading cap (atoms 0, 1), the residue (2, 3 and the side atom 6) and a trailing cap
// (4, 5). Joints: the leading cap (stub 2, terminal 1, directional 0), the residue's first
// (1, 2, 3) and last (4, 3, 2), the trailing cap (3, 4, 5).
struct Toy_file {
  bool residue_of_atom_4 = true;    // false: atom 4 belongs to no residue
  bool trailing_cap = true;         // false: no atom 5 and no trailing-cap joint
  bool joints = true;
  bool bond_1_2 = true;             // the bond of the residue's first stub to its terminal
  int residues = 3;                 // 2 or 1: the file's atoms fall in fewer residues
  int last_directional = 2;         // 1: the residue's last joint points at its first stub

  std::string text() const {
    const double x[] = {0, 1.3, 2.6, 3.9, 5.2, 6.5, 2.6};
    const double y[] = {0, 0.75, 0, 0.75, 0, 0.75, -1.5};
    const int residue[] = {1, 1, 2, 2, 3, 3, 2};
    std::ostringstream s;
    s << "@Table Atoms\nstr\nnames\n";
    for (int i = 0; i < 7; ++i) {
      if (i == 5 && !trailing_cap) continue;
      int r = std::min(residue[i], residues);
      std::string res = std::to_string(r);
      if (i == 4 && !residue_of_atom_4) res = "-";
      s << i << " C " << x[i] << " " << y[i] << " 0 0 - 0 " << res << "\n";
    }
    s << "@Table Bonds\nt\nn\n0 1\n2 3\n3 4\n2 6\n";
    if (trailing_cap) s << "4 5\n";
    if (bond_1_2) s << "1 2\n";
    if (joints) {
      s << "@Table Joints\nt\nn\n";
      if (residues >= 2) s << "2 1 0 1\n1 2 3 2\n4 3 " << last_directional << " 2\n";
      if (residues >= 3 && trailing_cap) s << "3 4 5 3\n";
    }
    s << "@End\n";
    return s.str();
  }
};

double distance(const QV::Atom& a, const QV::Atom& b) {
  return std::sqrt((a.x() - b.x()) * (a.x() - b.x()) + (a.y() - b.y()) * (a.y() - b.y()) + (a.z() - b.z()) * (a.z() - b.z()));
}

class Sequence_editors : public km_test::Storable_fixture {
 protected:
  std::string toy(const std::string& name, const Toy_file& file = Toy_file()) { return write(name, file.text()); }
  QV::Sequence_editor& editor() { return model->kit().sequence_editor(); }
  const QV::Molecule& chain(int i) { return static_cast<const QV::Molecule&>(editor().chains().molecule(i)); }
  std::string errors() const {
    std::string all;
    for (const std::string& r : user->reports)
      if (r.rfind("error: ", 0) == 0) all += r + "\n";
    return all;
  }
};

TEST_F(Sequence_editors, a_model_without_residues_has_no_chains_and_a_residue_file_starts_one_of_three) {
  EXPECT_EQ(editor().chains().molecule_count(), 0);
  editor().start_chain(toy("x.qvl").c_str());
  ASSERT_EQ(editor().chains().molecule_count(), 1);
  EXPECT_EQ(chain(0).residue_count(), 3);
  EXPECT_EQ(QV::Editor::current(), nullptr);  // starting a chain is no edit in progress
}

TEST_F(Sequence_editors, a_residue_goes_after_the_last_one_and_the_files_trailing_cap_closes_the_chain) {
  const std::string file = toy("x.qvl");
  editor().start_chain(file.c_str());
  const QV::Residue& first = chain(0).residue(1);
  // A residue index beyond the chain is its last residue, the closing cap: the step back to the
  // residue before it puts the new one after X1.
  EXPECT_EQ(editor().insert_residue(0, 9, file.c_str()), 1);
  EXPECT_EQ(errors(), "");
  ASSERT_EQ(editor().chains().molecule_count(), 1);
  const QV::Molecule& c = chain(0);
  ASSERT_EQ(c.residue_count(), 4);
  EXPECT_EQ(&c.residue(1), &first);
  EXPECT_EQ(model->atom_count(), 7 + 7 - 4);  // both removed caps had two atoms
  EXPECT_EQ(model->molecule_count(), 1);
  QV::Residue& x1 = const_cast<QV::Residue&>(c.residue(1));
  QV::Residue& x2 = const_cast<QV::Residue&>(c.residue(2));
  EXPECT_EQ(c.residue(3).joint_count(), 1);  // the file's trailing cap
  // Each joined joint's stub is now the partner's terminal atom, and the two are bonded 1.5 A
  // apart (the longer of the two stub distances).
  EXPECT_EQ(&x1.second_joint().stub(), &x2.first_joint().terminal());
  EXPECT_EQ(&x2.first_joint().stub(), &x1.second_joint().terminal());
  EXPECT_TRUE(x1.second_joint().terminal().is_bound_to(x2.first_joint().terminal()));
  EXPECT_NEAR(distance(x1.second_joint().terminal(), x2.first_joint().terminal()), 1.5, 1e-3);
  EXPECT_EQ(QV::Editor::current(), nullptr);
}

TEST_F(Sequence_editors, a_residue_inside_a_chain_is_joined_on_both_sides_and_the_rest_follows_it) {
  const std::string file = toy("x.qvl");
  editor().start_chain(file.c_str());
  ASSERT_EQ(editor().insert_residue(0, 2, file.c_str()), 1);
  QV::Residue& x1 = const_cast<QV::Residue&>(chain(0).residue(1));
  QV::Residue& x3 = const_cast<QV::Residue&>(chain(0).residue(2));
  ASSERT_EQ(editor().insert_residue(0, 1, file.c_str()), 1);
  EXPECT_EQ(errors(), "");
  ASSERT_EQ(model->molecule_count(), 1);
  ASSERT_EQ(chain(0).residue_count(), 5);
  EXPECT_EQ(model->atom_count(), 2 + 3 * 3 + 2);
  QV::Atom& end1 = x1.second_joint().terminal();
  QV::Atom& start3 = x3.first_joint().terminal();
  EXPECT_FALSE(end1.is_bound_to(start3));
  // The new residue is the partner of both.
  QV::Residue& x2 = *x1.second_joint().stub().kit().residue();
  ASSERT_NE(&x2, &x1);
  ASSERT_NE(&x2, &x3);
  // The chain lists its residues in their order along it.
  EXPECT_EQ(&chain(0).residue(1), &x1);
  EXPECT_EQ(&chain(0).residue(2), &x2);
  EXPECT_EQ(&chain(0).residue(3), &x3);
  EXPECT_EQ(chain(0).residue(4).joint_count(), 1);
  EXPECT_EQ(&x1.second_joint().stub(), &x2.first_joint().terminal());
  EXPECT_EQ(&x2.second_joint().stub(), &x3.first_joint().terminal());
  EXPECT_EQ(&x3.first_joint().stub(), &x2.second_joint().terminal());
  EXPECT_TRUE(x2.second_joint().terminal().is_bound_to(start3));
  EXPECT_NEAR(distance(end1, x2.first_joint().terminal()), 1.5, 1e-3);
  EXPECT_NEAR(distance(x2.second_joint().terminal(), start3), 1.5, 1e-3);
  // No two atoms of the grown chain sit on one another.
  for (int i = 0; i < model->atom_count(); ++i)
    for (int j = i + 1; j < model->atom_count(); ++j) EXPECT_GT(distance(model->atom(i), model->atom(j)), 1.0) << i << " " << j;
}

TEST_F(Sequence_editors, a_chain_index_beyond_the_last_chain_means_the_last_chain) {
  const std::string file = toy("x.qvl");
  editor().start_chain(file.c_str());
  editor().start_chain(file.c_str());
  ASSERT_EQ(editor().chains().molecule_count(), 2);
  EXPECT_EQ(editor().insert_residue(7, 2, file.c_str()), 1);
  ASSERT_EQ(editor().chains().molecule_count(), 2);
  EXPECT_EQ(chain(0).residue_count(), 3);
  EXPECT_EQ(chain(1).residue_count(), 4);
}

TEST_F(Sequence_editors, refusals_say_why_read_nothing_more_than_they_must_and_leave_no_editor_current) {
  const std::string file = toy("x.qvl");
  // No chain at all: nothing is read.
  EXPECT_EQ(editor().insert_residue(0, 0, file.c_str()), 0);
  EXPECT_EQ(model->atom_count(), 0);
  EXPECT_NE(errors().find("There is no chain to insert the residue into"), std::string::npos) << errors();
  EXPECT_EQ(QV::Editor::current(), nullptr);

  // A file of fewer than three residues: what it brought is taken out again.
  editor().start_chain(file.c_str());
  for (int residues : {2, 1}) {
    user->reports.clear();
    Toy_file two;
    two.residues = residues;
    EXPECT_EQ(editor().insert_residue(0, 2, toy("two.qvl", two).c_str()), 0);
    EXPECT_EQ(model->atom_count(), 7);
    EXPECT_EQ(model->residue_count(), 3);
    EXPECT_NE(errors().find("residues; a residue file holds a leading cap, the residue and a trailing cap"),
              std::string::npos)
        << errors();
    EXPECT_EQ(QV::Editor::current(), nullptr);
  }

  // A left residue without joints: nothing of the file reaches the model.
  model->clear();
  Toy_file bare;
  bare.joints = false;
  editor().start_chain(toy("bare.qvl", bare).c_str());
  user->reports.clear();
  EXPECT_EQ(editor().insert_residue(0, 1, file.c_str()), 0);
  EXPECT_EQ(errors(), "error: No joints in left residue.\n");
  EXPECT_EQ(model->atom_count(), 7);
  EXPECT_EQ(model->molecule_count(), 1);
  EXPECT_EQ(QV::Editor::current(), nullptr);
}

TEST_F(Sequence_editors, after_a_last_residue_without_a_closing_cap_only_the_left_side_is_joined) {
  // The chain ends in X with its last stub atom in no residue: no `next` to join.
  Toy_file open;
  open.trailing_cap = false;
  open.residue_of_atom_4 = false;
  editor().start_chain(toy("open.qvl", open).c_str());
  ASSERT_EQ(chain(0).residue_count(), 2);
  QV::Residue& x1 = const_cast<QV::Residue&>(chain(0).residue(1));
  ASSERT_EQ(x1.joint_count(), 2);
  EXPECT_EQ(editor().insert_residue(0, 1, toy("x.qvl").c_str()), 1);
  EXPECT_EQ(errors(), "");
  ASSERT_EQ(model->molecule_count(), 1);
  ASSERT_EQ(chain(0).residue_count(), 4);
  EXPECT_EQ(chain(0).residue(3).joint_count(), 1);  // the file's trailing cap closes the chain
  // The old stub atom, which stood where the new residue's terminal atom now is, is gone.
  EXPECT_EQ(model->atom_count(), 6 + 7 - 2 - 1);  // the file's leading cap and the old stub atom went
}

TEST_F(Sequence_editors, a_stub_atom_not_bonded_to_its_terminal_atom_has_no_bond_to_remove) {
  const std::string file = toy("x.qvl");
  editor().start_chain(file.c_str());
  ASSERT_EQ(editor().insert_residue(0, 2, file.c_str()), 1);
  Toy_file loose;
  loose.bond_1_2 = false;
  EXPECT_EQ(editor().insert_residue(0, 1, toy("loose.qvl", loose).c_str()), 1);
  EXPECT_EQ(errors(), "");
  EXPECT_EQ(model->molecule_count(), 1);
  EXPECT_EQ(chain(0).residue_count(), 5);
}

TEST_F(Sequence_editors, only_a_change_of_structure_renews_the_chains) {
  editor().start_chain(toy("x.qvl").c_str());
  ASSERT_EQ(editor().chains().molecule_count(), 1);
  model->kit().suspended = 1;
  model->clear();
  model->kit().suspended = 0;
  model->kit().notify(QV::Model_event::moved);
  EXPECT_EQ(editor().chains().molecule_count(), 1);
  model->kit().notify(QV::Model_event::changed);
  EXPECT_EQ(editor().chains().molecule_count(), 0);
}

TEST_F(Sequence_editors, a_molecule_whose_residues_are_all_removed_leaves_the_chains) {
  editor().start_chain(toy("x.qvl").c_str());
  Toy_file none;
  none.joints = false;
  editor().start_chain(toy("none.qvl", none).c_str());
  ASSERT_EQ(editor().chains().molecule_count(), 2);
  QV::Molecule& first = const_cast<QV::Molecule&>(chain(0));
  QV::Cleaner cleaner(*model);
  for (int i = 0; i < first.residue_count(); ++i) cleaner.residues.append(&first.residue(i));
  cleaner.clean();
  ASSERT_EQ(editor().chains().molecule_count(), 1);
  EXPECT_EQ(chain(0).residue_count(), 3);
}

TEST_F(Sequence_editors, a_joint_that_pointed_at_an_old_stub_atom_points_at_the_partners_terminal_atom) {
  const std::string file = toy("x.qvl");
  editor().start_chain(file.c_str());
  Toy_file pointing;
  pointing.last_directional = 1;
  ASSERT_EQ(editor().insert_residue(0, 2, toy("pointing.qvl", pointing).c_str()), 1);
  QV::Residue& x1 = const_cast<QV::Residue&>(chain(0).residue(1));
  QV::Residue& x2 = const_cast<QV::Residue&>(chain(0).residue(2));
  EXPECT_EQ(&x2.second_joint().directional(), &x1.second_joint().terminal());
  EXPECT_EQ(&x2.first_joint().directional(), &x2.second_joint().terminal());  // untouched
}

// The model as the editor sees it, counting the passes over every object it is asked for.
class Counting_model : public QV::Model_proxy {
 public:
  using Model_proxy::Model_proxy;
  void purge() override {
    ++passes;
    Model_proxy::purge();
  }
  void detect_molecules() override {
    ++passes;
    Model_proxy::detect_molecules();
  }
  int passes = 0;
};

// A residue added at a chain's end costs what the residue costs, however long the chain: no pass
// over the whole model, and the chain comes out as the joins and the molecules' order want it.
TEST_F(Sequence_editors, a_residue_added_at_a_chains_end_makes_no_pass_over_the_model) {
  const std::string file = toy("x.qvl");
  editor().start_chain(file.c_str());
  Counting_model counting(*model);
  QV::Sequence_editor_impl appending(counting);
  const int n = 30;
  for (int i = 0; i < n; ++i) ASSERT_EQ(appending.insert_residue(0, 1000, file.c_str()), 1) << i;
  EXPECT_EQ(counting.passes, 0);
  EXPECT_EQ(errors(), "");

  ASSERT_EQ(model->molecule_count(), 1);
  const QV::Molecule& c = chain(0);
  ASSERT_EQ(c.residue_count(), n + 3);
  EXPECT_EQ(model->atom_count(), 2 + 3 * (n + 1) + 2);
  EXPECT_EQ(c.atom_count(), model->atom_count());
  EXPECT_EQ(model->bond_count(), model->atom_count() - 1);  // a tree: one piece, no ring
  // Residues along the chain, each joined to the next one, listed in the model's order.
  for (int r = 0; r < c.residue_count(); ++r) EXPECT_EQ(&c.residue(r), &model->residue(r)) << r;
  for (int r = 1; r + 2 < c.residue_count(); ++r) {
    QV::Residue& a = const_cast<QV::Residue&>(c.residue(r));
    QV::Residue& b = const_cast<QV::Residue&>(c.residue(r + 1));
    EXPECT_EQ(&a.second_joint().stub(), &b.first_joint().terminal()) << r;
    EXPECT_TRUE(a.second_joint().terminal().is_bound_to(b.first_joint().terminal())) << r;
  }
  // The molecule lists its atoms in the order of a walk in width from its first atom.
  std::vector<const QV::Atom*> walk{&c.atom(0)};
  for (std::size_t front = 0; front < walk.size(); ++front)
    for (int b = 0; b < walk[front]->bound_count(); ++b) {
      const QV::Atom* next = &walk[front]->bound(b);
      if (std::find(walk.begin(), walk.end(), next) == walk.end()) walk.push_back(next);
    }
  ASSERT_EQ(static_cast<int>(walk.size()), c.atom_count());
  for (int i = 0; i < c.atom_count(); ++i) EXPECT_EQ(&c.atom(i), walk[static_cast<std::size_t>(i)]) << i;
}

TEST_F(Sequence_editors, the_editor_is_named_sequence_editor) {
  auto& as_editor = dynamic_cast<QV::Editor&>(editor());
  EXPECT_STREQ(as_editor.name().c_str(), "Sequence editor");
}

}  // namespace

namespace {

// Another editor in the middle of its job, which the user keeps.
class Busy_editor : public QV::Editor {
 public:
  QV::Text name() const override { return "Busy"; }
  void hook() override {}
  void finish() override { ++finished; }
  void cancel() override { ++cancelled; }
  void keep() override { ++kept; }
  int finished = 0, cancelled = 0, kept = 0;
};

TEST_F(Sequence_editors, an_insertion_asks_about_another_editors_job_and_reads_nothing_while_it_is_kept) {
  const std::string file = toy("x.qvl");
  editor().start_chain(file.c_str());
  Busy_editor busy;
  busy.start();
  user->choices = {km_test::Recording_user::dismissed, 1};
  EXPECT_EQ(editor().insert_residue(0, 2, file.c_str()), 0);
  EXPECT_EQ(busy.kept, 1);
  EXPECT_EQ(model->atom_count(), 7);
  EXPECT_EQ(QV::Editor::current(), &busy);
  // Cancelling the other job lets the insertion go on.
  EXPECT_EQ(editor().insert_residue(0, 2, file.c_str()), 1);
  EXPECT_EQ(busy.cancelled, 1);
  EXPECT_EQ(QV::Editor::current(), nullptr);
}

}  // namespace
