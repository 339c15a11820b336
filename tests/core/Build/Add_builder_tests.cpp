/*
 * Checks Add_builder_impl, the editor that reads a file into a separate "added" model. It moves or
 * turns either that addition or the main model in fixed steps. While overlap is not allowed it
 * hides overlapping molecules, then on finish merges the addition into the model or discards it on
 * cancel. The fixture puts a dialog that only counts how often it is shown into the prototype
 * repository. It gives the model's atom and bond prototypes a recording drawing in a view named
 * "view", so every atom or bond made from them carries one. It also writes a two-water file for
 * add_file.
 */
#include "../Storable/Storable_fixture.h"

#include "Add_builder_impl.h"
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Bond_kit.h"
#include "Atom_groups/Molecule.h"
#include "Editor.h"
#include "Factory/Prototype_repository.h"
#include "Model/Add_model_dialog.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Util/Any.h"
#include "support/Recording_visuals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// A dialog that only counts how often it is shown, through a counter owned by the fixture.
class Counting_dialog : public QV::Add_model_dialog {
 public:
  explicit Counting_dialog(int& shown) : shown_(&shown) {}
  void show() override { ++*shown_; }

 private:
  int* shown_;
};

// Two waters: the first with its oxygen at the origin, the second 20 A away along x.
const char* const two_waters =
    "mol 1\natom 1 - O ** - -0.8 0 0 0 2 2 s 3 s\natom 2 - H ** - 0.4 0.96 0 0 1 1 s\n"
    "atom 3 - H ** - 0.4 -0.24 0.93 0 1 1 s\nendmol 1\n"
    "mol 2\natom 1 - O ** - -0.8 20 0 0 2 2 s 3 s\natom 2 - H ** - 0.4 20.96 0 0 1 1 s\n"
    "atom 3 - H ** - 0.4 19.76 0.93 0 1 1 s\nendmol 2\n";

// The contact distance of an element, the mean of its van der Waals and covalent radii. The
// overlap test places a carbon at exactly contact("C") + contact("O") from an oxygen and expects
// no overlap there.
double contact(const char* element) {
  const QV::Element e(element);
  return (e.van_der_Waals_radius() + e.covalent_radius()) / 2;
}

// Whether the atom's drawing is in its view: the last show request it had, shown when none.
bool shown(const QV::Atom& atom) {
  // Assumes the atom's first drawing is the recording one the fixture put on the prototype.
  const auto& visual = static_cast<const km_test::Recording_visual_atom&>(atom.kit().visuals().at(0));
  for (auto call = visual.calls.rbegin(); call != visual.calls.rend(); ++call)
    if (call->rfind("show ", 0) == 0) return *call == "show 1";
  return true;
}

class Add_builders : public km_test::Storable_fixture {
 protected:
  Add_builders() {
    // The Adopt_holder hands the dialog pointer to the repository, which then holds it.
    QV::Prototype_repository::instance().add(
        QV::Any(new QV::Any::Adopt_holder<QV::Add_model_dialog*>(new Counting_dialog(dialogs))));
    // The model is drawn in one view: new atoms and bonds carry a drawing there.
    QV::Atom& a = model->atom_prototype();
    a.kit().add_visual(new km_test::Recording_visual_atom(a.kit(), "view"));
    QV::Bond& b = model->bond_prototype();
    b.kit().add_visual(new km_test::Recording_visual_bond(b.kit(), "view"));
    file = write("Work/waters.hin", two_waters);
  }
  ~Add_builders() override {
    // Stops any editor still current, so the next test does not start with this one's editor in
    // place.
    if (QV::Editor* editor = QV::Editor::current()) editor->stop();
  }

  // Relies on the model kit's add builder being an Add_builder_impl.
  QV::Add_builder_impl& builder() { return static_cast<QV::Add_builder_impl&>(model->kit().add_builder()); }
  // Flattens the atoms' positions into x, y, z triples, in atom order, so that states before and
  // after a step can be compared index by index.
  std::vector<double> coordinates(const QV::Model& m) const {
    std::vector<double> out;
    for (int i = 0; i < m.atom_count(); ++i) {
      out.push_back(m.atom(i).x());
      out.push_back(m.atom(i).y());
      out.push_back(m.atom(i).z());
    }
    return out;
  }

  int dialogs = 0;
  std::string file;
};

TEST_F(Add_builders, an_addition_is_read_drawn_small_and_steered_by_the_dialog) {
  atom("C", -5, 0, 0);
  QV::Add_builder_impl& add = builder();
  // Defaults: 1 A steps, turns of pi / 30 (6 degrees), and overlaps allowed.
  EXPECT_EQ(add.translation_increment(), 1.0);
  EXPECT_DOUBLE_EQ(add.rotation_increment(), M_PI / 30);
  EXPECT_TRUE(add.overlap_allowed());
  EXPECT_FALSE(add.has_atoms());

  add.add_file(file.c_str(), "auto detect");
  EXPECT_TRUE(add.has_atoms());
  // Reading a file makes this builder the current editor and shows the dialog once.
  EXPECT_EQ(QV::Editor::current(), static_cast<QV::Editor*>(&add));
  EXPECT_EQ(dialogs, 1);
  const QV::Model& added = add.added();
  EXPECT_EQ(elements(added), "OHHOHH");
  EXPECT_EQ(added.bond_count(), 4);
  // The read atoms stay in the added model; the main model still holds only its carbon.
  EXPECT_EQ(model->atom_count(), 1);
  const auto& visual = static_cast<const km_test::Recording_visual_atom&>(added.atom(0).kit().visuals().at(0));
  EXPECT_EQ(visual.label, "view");
  EXPECT_EQ(visual.calls.back(), "renew");
  EXPECT_GE(visual.count("set_style 2"), 1);
  // The message is built only on failure, that is when reports is not empty, so front() is then
  // valid.
  EXPECT_TRUE(user->reports.empty()) << user->reports.front();  // overlap allowed: nothing said
}

TEST_F(Add_builders, steps_move_and_turn_the_moved_model_exactly) {
  QV::Atom& c = atom("C", -5, 0, 0);
  QV::Add_builder_impl& add = builder();
  add.add_file(file.c_str(), "auto detect");
  const QV::Model& added = add.added();
  // false makes the steps move the addition and leave the model alone.
  add.move_current(false);
  add.set_translation_increment(0.25);
  const std::vector<double> start = coordinates(added);

  struct Step {
    void (QV::Add_builder::*operation)();
    double dx, dy, dz;
  };
  // Each step shifts every added atom by the increment along one axis: up/down on y, right/left on
  // x, out/in on z. The six steps cancel, so the positions come back to the start.
  const Step steps[] = {{&QV::Add_builder::up, 0, 0.25, 0},    {&QV::Add_builder::down, 0, -0.25, 0},
                        {&QV::Add_builder::right, 0.25, 0, 0}, {&QV::Add_builder::left, -0.25, 0, 0},
                        {&QV::Add_builder::out, 0, 0, 0.25},   {&QV::Add_builder::in, 0, 0, -0.25}};
  for (const Step& s : steps) {
    const std::vector<double> before = coordinates(added);
    (add.*s.operation)();
    const std::vector<double> after = coordinates(added);
    for (std::size_t i = 0; i < after.size(); i += 3) {
      EXPECT_EQ(after[i], before[i] + s.dx);
      EXPECT_EQ(after[i + 1], before[i + 1] + s.dy);
      EXPECT_EQ(after[i + 2], before[i + 2] + s.dz);
    }
  }
  const std::vector<double> back = coordinates(added);
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_NEAR(back[i], start[i], 1e-12) << i;
  EXPECT_EQ(c.x(), -5);  // the model stays

  // A quarter turn about each axis through the origin, in the right-hand sense.
  add.set_rotation_increment(M_PI / 2);
  struct Turn {
    void (QV::Add_builder::*operation)();
    std::function<std::vector<double>(double, double, double)> expected;
  };
  // Each lambda gives a quarter turn's expected image; for example right_X sends (0, 1, 0) to (0,
  // 0, 1) and left_X sends it back to (0, 0, -1).
  const Turn turns[] = {
      {&QV::Add_builder::right_X, [](double x, double y, double z) { return std::vector<double>{x, -z, y}; }},
      {&QV::Add_builder::left_X, [](double x, double y, double z) { return std::vector<double>{x, z, -y}; }},
      {&QV::Add_builder::right_Y, [](double x, double y, double z) { return std::vector<double>{z, y, -x}; }},
      {&QV::Add_builder::left_Y, [](double x, double y, double z) { return std::vector<double>{-z, y, x}; }},
      {&QV::Add_builder::right_Z, [](double x, double y, double z) { return std::vector<double>{-y, x, z}; }},
      {&QV::Add_builder::left_Z, [](double x, double y, double z) { return std::vector<double>{y, -x, z}; }},
  };
  for (const Turn& t : turns) {
    const std::vector<double> before = coordinates(added);
    (add.*t.operation)();
    const std::vector<double> after = coordinates(added);
    for (std::size_t i = 0; i < after.size(); i += 3) {
      const std::vector<double> e = t.expected(before[i], before[i + 1], before[i + 2]);
      for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(after[i + k], e[k], 1e-12) << i << " " << k;
    }
  }
  // The far water travelled with the turns: they are about the origin, not about the addition.
  EXPECT_NEAR(added.atom(3).x(), 20, 1e-12);

  // The model itself moves when it is the moved one, also with no addition in progress.
  add.move_current(true);
  // cancel ends the addition, but with move_current(true) the steps still move the model.
  add.cancel();
  add.right();
  // The increment is still 0.25 from above: -5 + 0.25 = -4.75.
  EXPECT_EQ(c.x(), -4.75);
  add.set_rotation_increment(M_PI);
  add.right_Z();
  // A half turn about z maps x to -x: -4.75 becomes 4.75.
  EXPECT_NEAR(c.x(), 4.75, 1e-12);
}

TEST_F(Add_builders, overlapping_molecules_are_hidden_while_not_allowed_and_removed_on_finish) {
  // The carbon touches the first water's oxygen exactly: not an overlap yet.
  QV::Atom& c = atom("C", -(contact("C") + contact("O")), 0, 0);
  QV::Atom& far = atom("C", 50, 0, 0);
  // Each carbon is made its own molecule, so overlaps are counted per molecule.
  molecule({&c});
  molecule({&far});
  QV::Add_builder_impl& add = builder();
  add.add_file(file.c_str(), "auto detect");
  QV::Model& added = add.added();
  add.set_overlap_allowed(false);
  // Disallowing overlap reports the count at once; at exact contact it is 0.
  EXPECT_EQ(user->reports, std::vector<std::string>{"status: 0 overlapped molecules"});

  add.move_current(false);
  add.set_translation_increment(1e-3);
  // Moving 1e-3 to the left brings the first water's oxygen within contact of the carbon.
  add.left();  // now nearer than contact
  EXPECT_EQ(user->reports.back(), "status: 1 overlapped molecules");
  // The first water's three atoms (indices 0 to 2) are hidden, while the second water and the
  // model's carbon stay shown. The kit's overlaps flag is left unset on every added atom.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(shown(added.atom(i))) << i;
  for (int i = 3; i < 6; ++i) EXPECT_TRUE(shown(added.atom(i))) << i;
  EXPECT_TRUE(shown(c));
  for (int i = 0; i < added.atom_count(); ++i) EXPECT_FALSE(added.atom(i).kit().overlaps()) << i;

  // A turn alone changes nothing hidden; the next step shows the water again once it is clear.
  add.set_rotation_increment(M_PI);
  // A turn does not recheck overlaps: the first water stays hidden until the next step.
  add.right_Y();
  EXPECT_FALSE(shown(added.atom(0)));
  add.set_translation_increment(10);
  add.right();
  EXPECT_EQ(user->reports.back(), "status: 0 overlapped molecules");
  EXPECT_TRUE(shown(added.atom(0)));
  // The left step and the second half turn undo the last two moves, returning the water to its
  // overlapping place; setting overlap_allowed(false) again recounts.
  add.left();
  add.set_rotation_increment(M_PI);
  add.right_Y();  // back where it was: overlapping again
  add.set_overlap_allowed(false);
  EXPECT_EQ(user->reports.back(), "status: 1 overlapped molecules");

  // finish ends the editor, drops the overlapping water and moves the rest into the model: "CCOHH"
  // are the two carbons and the second water. The 1e-3 left step is the only net move, so the
  // oxygen ends at 20 - 1e-3.
  add.finish();
  EXPECT_EQ(QV::Editor::current(), nullptr);
  EXPECT_EQ(added.atom_count(), 0);
  EXPECT_EQ(elements(), "CCOHH");
  EXPECT_NEAR(model->atom(2).x(), 20 - 1e-3, 1e-9);
  // Only the kept water's two bonds are added.
  EXPECT_EQ(model->bond_count(), 2);
}

TEST_F(Add_builders, the_model_side_can_be_pruned_and_a_cancel_leaves_the_model_as_it_was) {
  QV::Atom& c = atom("C", 0.5, 0, 0);
  QV::Atom& keep = atom("C", -30, 0, 0);
  molecule({&c});
  molecule({&keep});
  QV::Add_builder_impl& add = builder();
  add.add_file(file.c_str(), "auto detect");
  add.set_overlap_allowed(false);
  EXPECT_EQ(user->reports.back(), "status: 1 overlapped molecules");
  EXPECT_FALSE(shown(add.added().atom(0)));
  // prune_addition(false) moves the hiding to the model side: the overlapping carbon is hidden and
  // the added water is shown again.
  add.prune_addition(false);
  EXPECT_EQ(user->reports.back(), "status: 1 overlapped molecules");
  EXPECT_TRUE(shown(add.added().atom(0)));
  EXPECT_FALSE(shown(c));
  EXPECT_TRUE(shown(keep));

  add.cancel();
  EXPECT_EQ(QV::Editor::current(), nullptr);
  EXPECT_FALSE(add.has_atoms());
  EXPECT_EQ(elements(), "CC");
  // cancel shows again the model atoms that pruning hid and leaves the model's two carbons.
  EXPECT_TRUE(shown(c));  // nothing of the model stays hidden

  add.add_file(file.c_str(), "auto detect");
  // The model-side pruning still holds for the new file: finish removes the carbon at 0.5, which
  // overlaps the first water, and keeps the one at -30 as atom 0.
  add.finish();  // the model's overlapping carbon goes, the whole addition comes
  EXPECT_EQ(elements(), "COHHOHH");
  EXPECT_EQ(model->atom(0).x(), -30);
}

TEST_F(Add_builders, a_second_file_replaces_the_addition_and_another_models_addition_is_asked_about) {
  atom("C", -30, 0, 0);
  QV::Add_builder_impl& add = builder();
  add.add_file(file.c_str(), "auto detect");
  const std::string one = write("Work/one.hin", "mol 1\natom 1 - Ne ** - 0 9 9 9 0\nendmol 1\n");
  // A second file read by the same builder replaces the addition without asking the user.
  add.add_file(one.c_str(), "auto detect");
  EXPECT_EQ(elements(add.added()), "Ne");
  EXPECT_TRUE(user->reports.empty()) << user->reports.front();

  QV::Model& second = other_model();
  auto& other = static_cast<QV::Add_builder_impl&>(second.kit().add_builder());
  // Choice 0 finishes the pending addition of the first builder, so its neon joins the model
  // before the other model's file is read.
  user->choices = {0};  // finish the first addition
  other.add_file(file.c_str(), "auto detect");
  ASSERT_FALSE(user->reports.empty());
  EXPECT_EQ(user->reports.front().rfind("choose: Previous \"Add\" process", 0), 0u) << user->reports.front();
  EXPECT_EQ(elements(), "CNe");
  EXPECT_EQ(QV::Editor::current(), static_cast<QV::Editor*>(&other));
  EXPECT_EQ(elements(other.added()), "OHHOHH");

  // Kept: the pending addition stays current and nothing is read.
  QV::Model& third = other_model();
  auto& last = static_cast<QV::Add_builder_impl&>(third.kit().add_builder());
  // Choice 2 keeps the pending addition: the new builder reads nothing and the previous editor
  // stays current.
  user->choices = {2};
  last.add_file(file.c_str(), "auto detect");
  EXPECT_FALSE(last.has_atoms());
  EXPECT_EQ(QV::Editor::current(), static_cast<QV::Editor*>(&other));
  EXPECT_EQ(dialogs, 3);
}

}  // namespace
