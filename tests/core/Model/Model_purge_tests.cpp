/*
 * Checks how removing objects from a model cascades: dead objects are purged, lists of residues
 * and atoms are removed, dead residues are purged alone, and a Cleaner collects objects to remove.
 * The model's outcome is reduced to a Shape and compared field by field, under a label that names
 * the case. Every operation that changes something must announce exactly one changed hint;
 * build_sample empties the hint record, so each check sees only the operation under test. A
 * Cleaner removes what it holds when clean is called or when it is destroyed, and reports a
 * failure during destruction to the user instead of throwing.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Point_3D_impl.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/Molecular_width_iterator.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Residue.h"
#include "Atom_groups/Residue_impl.h"
#include "Measures/Bond_length.h"
#include "Measures/Mass_center.h"
#include "Measures/Valent_angle.h"
#include "Model/Cleaner.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model_fixture.h"
#include "support/Flaw_description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

using QV::Atom;
using QV::Model_event;

namespace {

// What is left of the sample model, in a form one line can state.
struct Shape {
  std::string atoms;                         // element symbols
  std::vector<std::string> bonds;            // "a-b" by atom index
  std::vector<std::string> residues;         // name and atom indices, "ALA 0 1 2 3"
  std::vector<int> residue_joints;           // joint count per residue
  // A total over the model, unlike residue_joints, so joints without a residue are counted too.
  int joints;                                // joints of the model
  std::vector<std::vector<int>> molecules;   // atom indices per molecule
  std::vector<int> molecule_residues;        // residue count per molecule
};

// Throws on every hint, so the announcement that ends a removal fails.
struct Failing_listener : QV::Command_1<Model_event::Hint> {
  void execute(Model_event::Hint) override { QV_FLAW("The listener failed."); }
};

}  // namespace

class Model_purges : public km_test::Model_fixture {
 protected:
  // Each residue becomes its name followed by its atoms' model indices, for example "ALA 0 1 2 3".
  Shape shape() const {
    Shape s;
    s.atoms = elements();
    s.bonds = bonds_of(*model);
    for (int i = 0; i < model->residue_count(); ++i) {
      const QV::Residue& r = model->residue(i);
      std::string line = r.name().c_str();
      for (int k : indices(*model, r)) line += " " + std::to_string(k);
      s.residues.push_back(line);
      s.residue_joints.push_back(r.joint_count());
    }
    s.joints = model->joint_count();
    for (int i = 0; i < model->molecule_count(); ++i) {
      s.molecules.push_back(indices(*model, model->molecule(i)));
      s.molecule_residues.push_back(model->molecule(i).residue_count());
    }
    return s;
  }

  // The trace puts the label on every failing expectation, so a bad case in the table can be told
  // apart.
  void expect_shape(const Shape& want, const std::string& label) {
    SCOPED_TRACE(label);
    const Shape got = shape();
    EXPECT_EQ(got.atoms, want.atoms);
    EXPECT_EQ(got.bonds, want.bonds);
    EXPECT_EQ(got.residues, want.residues);
    EXPECT_EQ(got.residue_joints, want.residue_joints);
    EXPECT_EQ(got.joints, want.joints);
    EXPECT_EQ(got.molecules, want.molecules);
    EXPECT_EQ(got.molecule_residues, want.molecule_residues);
  }
};

// Where the dead objects are residues and atoms, removing them as a list leaves the same shape.
TEST_F(Model_purges, cascade_from_each_kind_of_dead_object) {
  // Cases with listed set are run a second time, removing the residues and atoms at the given
  // indices instead of marking them dead.
  struct Case {
    const char* label;
    std::function<void(QV::Model&)> mark;
    Shape left;
    bool listed = false;  // also removed as a list of residues and atoms
    std::vector<int> residues = {}, atoms = {};
  };
  // First case traced: killing atom 2 removes bonds 1-2, 2-3 and 2-4 and both ALA joints, which
  // use atom 2. The later indices shift down by one, so the old bonds 4-5, 5-6, 6-7, 8-9 and 8-10
  // become 3-4, 4-5, 5-6, 7-8 and 7-9, and ALA keeps atoms 0 to 2.
  const std::vector<Case> cases{
      {"an atom: its bonds and joints go, its residue and molecule lose it",
       [](QV::Model& m) { m.atom(2).set_dead(true); },
       {"NCONCCOOHH",
        {"0-1", "3-4", "4-5", "5-6", "7-8", "7-9"},
        {"ALA 0 1 2", "GLY 3 4 5 6"},
        {0, 2},
        2,
        {{0, 1, 2, 3, 4, 5, 6}, {7, 8, 9}},
        {2, 0}},
       true,
       {},
       {2}},
      {"a residue: its atoms and joints go with it",
       [](QV::Model& m) { m.residue(0).set_dead(true); },
       {"NCCOOHH", {"0-1", "1-2", "2-3", "4-5", "4-6"}, {"GLY 0 1 2 3"}, {2}, 2, {{0, 1, 2, 3}, {4, 5, 6}}, {1, 0}},
       true,
       {0}},
      {"a molecule: its residues and atoms go with it",
       [](QV::Model& m) { m.molecule(0).set_dead(true); },
       {"OHH", {"0-1", "0-2"}, {}, {}, 0, {{0, 1, 2}}, {0}}},
      {"a bond: only the bond",
       [](QV::Model& m) { m.bond(3).set_dead(true); },
       {"NCCONCCOOHH",
        {"0-1", "1-2", "2-3", "4-5", "5-6", "6-7", "8-9", "8-10"},
        {"ALA 0 1 2 3", "GLY 4 5 6 7"},
        {2, 2},
        4,
        {{0, 1, 2, 3, 4, 5, 6, 7}, {8, 9, 10}},
        {2, 0}}},
      {"a joint: the model and its residue drop it",
       [](QV::Model& m) { m.joint(0).set_dead(true); },
       {"NCCONCCOOHH",
        {"0-1", "1-2", "2-3", "2-4", "4-5", "5-6", "6-7", "8-9", "8-10"},
        {"ALA 0 1 2 3", "GLY 4 5 6 7"},
        {1, 2},
        3,
        {{0, 1, 2, 3, 4, 5, 6, 7}, {8, 9, 10}},
        {2, 0}}},
      {"every atom of a molecule: the emptied molecule goes",
       [](QV::Model& m) {
         // The water's three atoms; with them gone the molecule is empty and is removed too.
         for (int i = 8; i < 11; ++i) m.atom(i).set_dead(true);
       },
       {"NCCONCCO",
        {"0-1", "1-2", "2-3", "2-4", "4-5", "5-6", "6-7"},
        {"ALA 0 1 2 3", "GLY 4 5 6 7"},
        {2, 2},
        4,
        {{0, 1, 2, 3, 4, 5, 6, 7}},
        {2}},
       true,
       {},
       {8, 9, 10}},
      {"every atom of a residue: the emptied residue goes and the molecule forgets it",
       [](QV::Model& m) {
         // The glycine's atoms; the listed form gives them as 7, 4, 6, 5, so the order of the list
         // does not matter.
         for (int i = 4; i < 8; ++i) m.atom(i).set_dead(true);
       },
       {"NCCOOHH", {"0-1", "1-2", "2-3", "4-5", "4-6"}, {"ALA 0 1 2 3"}, {2}, 2, {{0, 1, 2, 3}, {4, 5, 6}}, {1, 0}},
       true,
       {},
       {7, 4, 6, 5}},
      {"nothing dead: nothing changes",
       [](QV::Model&) {},
       {"NCCONCCOOHH",
        {"0-1", "1-2", "2-3", "2-4", "4-5", "5-6", "6-7", "8-9", "8-10"},
        {"ALA 0 1 2 3", "GLY 4 5 6 7"},
        {2, 2},
        4,
        {{0, 1, 2, 3, 4, 5, 6, 7}, {8, 9, 10}},
        {2, 0}}},
  };
  for (const Case& c : cases) {
    // Each case starts from a freshly built sample, and building it also empties the hint record.
    model->clear();
    build_sample();
    c.mark(*model);
    model->purge();
    expect_shape(c.left, c.label);
    EXPECT_EQ(hints, std::vector<int>{Model_event::changed}) << c.label;
    // Only cases made of residues and atoms can be given to remove as lists.
    if (!c.listed) continue;
    model->clear();
    build_sample();
    QV::Array_of_ref<QV::Residue> residues;
    QV::Array_of_ref<Atom> atoms;
    for (int r : c.residues) residues.append(&model->residue(r));
    for (int a : c.atoms) atoms.append(&model->atom(a));
    model->remove(residues, atoms);
    expect_shape(c.left, std::string("removed: ") + c.label);
    EXPECT_EQ(hints, std::vector<int>{Model_event::changed}) << c.label;
  }
}

// A residue and atoms of another molecule removed together, one atom listed twice; a removed
// picked atom leaves the picked list.
TEST_F(Model_purges, residues_and_atoms_removed_together_go_with_what_depends_on_them) {
  // The glycine holds atoms 4 to 7, so atom 5 is removed twice over, and atom 9 is listed twice.
  // What is left is atoms 0-3 and 8, 10, now 4 and 5, with bond 8-10 becoming 4-5. Atom 9 also
  // leaves the picked list, while atom 10 stays picked.
  build_sample();
  std::deque<Atom*>& picked = model->kit().selection().picked();
  Atom& kept = model->atom(10);
  picked.push_back(&model->atom(9));
  picked.push_back(&kept);
  QV::Array_of_ref<QV::Residue> residues;
  QV::Array_of_ref<Atom> atoms;
  residues.append(&model->residue(1));
  for (int a : {9, 9, 5}) atoms.append(&model->atom(a));
  model->remove(residues, atoms);
  expect_shape({"NCCOOH", {"0-1", "1-2", "2-3", "4-5"}, {"ALA 0 1 2 3"}, {2}, 2, {{0, 1, 2, 3}, {4, 5}}, {1, 0}},
               "the glycine and a hydrogen went");
  EXPECT_EQ(hints, std::vector<int>{Model_event::changed});
  EXPECT_EQ(picked, std::deque<Atom*>{&kept});
}

TEST_F(Model_purges, a_removed_atom_takes_the_joints_of_other_residues_that_stand_on_it) {
  build_sample();
  // The water's oxygen as a residue whose joint stands on the glycine's atoms.
  QV::Residue& water = residue({&model->atom(8)}, "HOH");
  // This joint belongs to the water's residue but uses atoms 5, 6 and 7, so removing the glycine
  // takes it too, and the water's residue is left with no joints.
  joint(model->atom(5), model->atom(6), model->atom(7), &water);
  QV::Array_of_ref<QV::Residue> glycine;
  glycine.append(&model->residue(1));
  model->remove(glycine, QV::Array_of_ref<Atom>());
  expect_shape({"NCCOOHH",
                {"0-1", "1-2", "2-3", "4-5", "4-6"},
                {"ALA 0 1 2 3", "HOH 4"},
                {2, 0},
                2,
                {{0, 1, 2, 3}, {4, 5, 6}},
                {1, 0}},
               "the water's joint went with the glycine");
  hints.clear();
  // Removing two empty lists changes nothing and announces nothing.
  model->remove(QV::Array_of_ref<QV::Residue>(), QV::Array_of_ref<Atom>());
  EXPECT_EQ(model->atom_count(), 7);
  EXPECT_TRUE(hints.empty());
}

TEST_F(Model_purges, dead_atoms_leave_the_picked_list_before_they_go) {
  build_sample();
  std::deque<Atom*>& picked = model->kit().selection().picked();
  picked.push_back(&model->atom(1));
  picked.push_back(&model->atom(9));
  model->atom(9).set_dead(true);
  model->purge();
  EXPECT_EQ(picked, std::deque<Atom*>{&model->atom(1)});
}

TEST_F(Model_purges, purging_dead_residues_alone_leaves_nothing_pointing_at_them) {
  build_sample();
  QV::Residue& ala = model->residue(0);
  ala.set_dead(true);
  // Only the dead residue goes. Its atoms and joints then point at the residue prototype, and GLY,
  // now residue 0, is the molecule's only residue.
  model->purge_residues();
  EXPECT_EQ(model->residue_count(), 1);
  EXPECT_EQ(model->atom_count(), 11);  // only the residue goes
  ASSERT_EQ(model->molecule(0).residue_count(), 1);
  EXPECT_STREQ(model->molecule(0).residue(0).name().c_str(), "GLY");
  EXPECT_EQ(model->atom(1).kit().residue(), &QV::Residue_impl::prototype());
  EXPECT_EQ(&model->joint(0).residue(), &QV::Residue_impl::prototype());
  EXPECT_EQ(model->atom(5).kit().residue(), &model->residue(0));
}

TEST_F(Model_purges, an_atom_removed_from_the_model_leaves_no_trace_for_walks_measures_and_purges) {
  build_sample();
  Atom& n = model->atom(0);
  Atom& ca = model->atom(1);
  Atom& o = model->atom(3);
  // After this, atom 3, the oxygen, has no bonds, and N is bonded only to CA.
  model->remove_atom(model->atom(2));  // the carbon between them

  // The walk from the first atom reaches only what is still bonded to it.
  std::vector<Atom*> reached;
  for (QV::Molecular_width_iterator walk(n); walk.is_valid(); walk.next()) reached.push_back(&walk.current());
  // Clearing the visited flag on each reached atom leaves no walk mark on the model.
  for (Atom* a : reached) a->kit().clear_flags(QV::Atom_kit::visited);
  EXPECT_EQ(reached, (std::vector<Atom*>{&n, &ca}));
  EXPECT_EQ(o.bound_count(), 0);

  // Measures over what remains.
  EXPECT_NEAR(QV::Bond_length(n, ca).value(), std::hypot(1.4, 0.8), 1e-12);
  // The bond at index 0 is N-CA, so both ways of measuring it give the same length.
  EXPECT_NEAR(QV::Bond_length(model->bond(0)).value(), std::hypot(1.4, 0.8), 1e-12);
  QV::Valent_angle angle(ca, n, o);
  EXPECT_TRUE(std::isfinite(angle.value()));
  QV::Point_3D_impl centre(0, 0, 0);
  double mass = 0, molecule_mass = 0, water_mass = 0;
  QV::Mass_center(model->molecule(0)).calculate(centre, &molecule_mass);
  QV::Mass_center(model->molecule(1)).calculate(centre, &water_mass);
  QV::Mass_center(*model).calculate(centre, &mass);
  // The model's mass equals the sum of its two molecules' masses, so the removed atom counts
  // nowhere.
  EXPECT_NEAR(mass, molecule_mass + water_mass, 1e-9);

  // The residue and molecule that held it are walked and purged as usual.
  QV::Residue& ala = model->residue(0);
  // Every atom still in ALA points back at ALA.
  for (int i = 0; i < ala.atom_count(); ++i) EXPECT_EQ(ala.atom(i).kit().residue(), &ala);
  // With CA and O dead the ten atoms become N N C C O O H H, and ALA keeps only atom 0. Molecule 0
  // holds that N and the glycine's four atoms, five in all.
  o.set_dead(true);
  ca.set_dead(true);
  model->purge();
  EXPECT_EQ(elements(), "NNCCOOHH");
  EXPECT_EQ(indices(*model, model->residue(0)), std::vector<int>{0});
  EXPECT_EQ(model->molecule(0).atom_count(), 5);
  // Killing ALA's last atom empties it, so it goes and the molecule keeps only GLY.
  model->atom(0).set_dead(true);
  model->purge();
  EXPECT_EQ(model->residue_count(), 1);
  EXPECT_EQ(model->molecule(0).residue_count(), 1);
}

TEST_F(Model_purges, a_joint_outlives_its_emptied_residue_and_names_the_placeholder) {
  build_sample();
  // A residue of the water's oxygen alone, with a joint on the chain's atoms.
  QV::Residue& small = residue({&model->atom(8)}, "HOH");
  // Atom 8 is the only atom of this residue, so killing it removes the residue. The joint, which
  // uses other atoms, stays as the fifth joint and then names the residue prototype.
  QV::Joint& j = joint(model->atom(5), model->atom(6), model->atom(7), &small);
  model->atom(8).set_dead(true);
  model->purge();
  EXPECT_EQ(model->residue_count(), 2);
  ASSERT_EQ(model->joint_count(), 5);
  EXPECT_EQ(&model->joint(4), &j);
  EXPECT_EQ(&j.residue(), &QV::Residue_impl::prototype());
}

class Cleaners : public km_test::Model_fixture {};

TEST_F(Cleaners, an_empty_cleaner_leaves_the_model_and_its_picked_list_alone) {
  build_sample();
  model->kit().selection().picked().push_back(&model->atom(0));
  {
    // Nothing collected: neither clean nor the destructor touches the model, the picked list or
    // the hints.
    QV::Cleaner cleaner(*model);
    cleaner.clean();
  }
  EXPECT_EQ(model->kit().selection().picked().size(), 1u);
  EXPECT_EQ(model->atom_count(), 11);
  EXPECT_TRUE(hints.empty());
}

TEST_F(Cleaners, clean_removes_every_collected_object_with_one_purge) {
  build_sample();
  Atom& picked = model->atom(6);
  picked.kit().set_picked(true);
  model->kit().selection().picked().push_back(&picked);
  {
    QV::Cleaner cleaner(*model);
    // Collected: both water hydrogens, bond 3 (2-4) and joint 2 (4,5,6). One purge takes 9 bonds
    // to 6 and 4 joints to 3, with a single changed hint.
    cleaner.atoms.append(&model->atom(9));
    cleaner.atoms.append(&model->atom(10));
    cleaner.bonds.append(&model->bond(3));
    cleaner.joints.append(&model->joint(2));
    cleaner.clean();
    EXPECT_EQ(cleaner.atoms.size() + cleaner.bonds.size() + cleaner.joints.size(), 0);
    EXPECT_EQ(hints, std::vector<int>{Model_event::changed});
    // The picked list is emptied and atom 6 unpicked even though atom 6 stays in the model.
    EXPECT_TRUE(model->kit().selection().picked().empty());
    EXPECT_FALSE(picked.kit().is_picked());
  }
  // Destroying the cleaner after clean purges nothing more.
  EXPECT_EQ(hints.size(), 1u);
  EXPECT_EQ(elements(), "NCCONCCOO");
  EXPECT_EQ(model->bond_count(), 6);
  EXPECT_EQ(model->joint_count(), 3);
  EXPECT_EQ(model->residue(1).joint_count(), 1);
}

TEST_F(Cleaners, a_cleaner_cleans_what_it_still_holds_when_it_goes) {
  build_sample();
  {
    QV::Cleaner cleaner(*model);
    // clean is never called, so the destructor removes the water molecule and the glycine with its
    // atoms, leaving NCCO.
    cleaner.molecules.append(&model->molecule(1));
    cleaner.residues.append(&model->residue(1));
  }
  EXPECT_EQ(elements(), "NCCO");
  EXPECT_EQ(model->molecule_count(), 1);
  EXPECT_EQ(model->residue_count(), 1);
  EXPECT_EQ(hints, std::vector<int>{Model_event::changed});
}

TEST_F(Cleaners, a_failure_while_the_cleaner_goes_is_reported_not_thrown) {
  build_sample();
  // Attached with ownership, so the kit deletes this listener with the model.
  model->kit().attach(new Failing_listener, true);
  EXPECT_NO_THROW({
    QV::Cleaner cleaner(*model);
    cleaner.atoms.append(&model->atom(0));
  });
  // The atom was removed before the announcement failed, so 11 atoms became 10 even though the
  // report says not everything was removed.
  EXPECT_EQ(model->atom_count(), 10);
  ASSERT_FALSE(user->reports.empty());
  // rfind from position 0 returns 0 only when the last report starts with this text.
  EXPECT_EQ(user->reports.back().rfind("error: The objects to remove could not all be removed: The listener failed.", 0),
            0u);
}
