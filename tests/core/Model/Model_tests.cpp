/*
 * Tests of Model and its Model_kit: the defaults of a new model, range-checked indexed access,
 * adding, removing, clearing, forgetting and purging atoms, moving and rotating, lookups by ID,
 * prototypes, file operations that cannot find a format, and the listener mechanism. Most tests
 * start from the fixture's sample model of 11 atoms ("NCCONCCOOHH": an 8-atom chain of two
 * residues with four joints, plus one water). The fixture's listener records each notification's
 * hint into hints, so each test checks both the resulting state and exactly which announcements
 * were made, often that none were.
 */
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Atom/Element.h"
#include "Atom_groups/Bond.h"
#include "Atom_groups/ID.h"
#include "Atom_groups/Molecule.h"
#include "Atom_groups/Residue.h"
#include "Factory/Prototype_repository.h"
#include "Geometry/Vector_3D_impl.h"
#include "IO/Text_output.h"
#include "Model/Default_builder.h"
#include "Atom_groups/Arbitrary_atom_group.h"
#include "Interaction/Composite_interaction.h"
#include "Interaction/Distance_restraint.h"
#include "Model/Float_joint.h"
#include "Model/Joint.h"
#include "Model/Model.h"
#include "Model/Model_kit.h"
#include "Model/Rigid_body.h"
#include "Model_fixture.h"
#include "support/Flaw_description.h"
#include "support/Hint_action.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using QV::Atom;
using QV::Model_event;
using km_test::flaw_description;

namespace {

// Position listener that increments a counter owned by the test each time it runs, so a test can
// count how often one atom's move was reported.
struct Counting_command : QV::Command {
  explicit Counting_command(int& count) : count_(&count) {}
  void execute() override { ++*count_; }
  int* count_;
};

// A listener that runs a function with the hint.
using km_test::Hint_action;

struct Null_output : QV::Text_output {
  Text_output& print(const QV::Text&) override { return *this; }
  Text_output& print_line(const QV::Text&) override { return *this; }
};

}  // namespace

class Models : public km_test::Model_fixture {};

TEST_F(Models, a_new_model_has_an_unsaved_name_a_box_in_vacuum_an_empty_rigid_body_and_its_own_prototypes) {
  QV::Model_kit& kit = model->kit();
  EXPECT_STREQ(kit.file_name.c_str(), "New.qvl");
  EXPECT_STREQ(kit.comment_line.c_str(), "");
  EXPECT_STREQ(kit.alias.c_str(), "");
  EXPECT_STREQ(kit.short_alias.c_str(), "");
  EXPECT_EQ(&kit.model(), model.get());
  EXPECT_STREQ(kit.boundary_conditions().type().c_str(), "Vacuum");
  EXPECT_EQ(&kit.boundary_conditions().box(), &kit.box());
  // Calling box() twice must return the same object, not a fresh one.
  EXPECT_EQ(&kit.box(), &kit.box());
  ASSERT_TRUE(kit.has_rigid_body());
  EXPECT_EQ(kit.rigid_body().joint_count(), 0);
  EXPECT_EQ(kit.busy, 0);
  EXPECT_EQ(kit.suspended, 0);
  // The only listener is the fixture's hint recorder, which is why the other tests see hints at
  // all.
  EXPECT_EQ(kit.listener_count(), 1);  // the fixture's
  EXPECT_EQ(kit.selection().picked().size(), 0u);
  EXPECT_EQ(&kit.views().model(), model.get());

  EXPECT_EQ(model->atom_count() + model->bond_count() + model->molecule_count() + model->residue_count() +
                model->joint_count(),
            0);
  // The model owns its own atom prototype, distinct both from the global Atom prototype and from
  // the Model prototype's, so changing it affects only this model.
  EXPECT_NE(&model->atom_prototype(), &QV::prototype<QV::Atom>());
  EXPECT_NE(&model->atom_prototype(), &QV::prototype<QV::Model>().atom_prototype());
  EXPECT_STREQ(model->atom_prototype().element().symbol(), "C");
  EXPECT_NE(&model->bond_prototype(), &QV::prototype<QV::Model>().bond_prototype());
  EXPECT_TRUE(model->invariant());
}

TEST_F(Models, element_accesses_check_their_index) {
  build_sample();
  const QV::Model& m = *model;
  // Each access is one past the valid range 0..count-1 or negative; the message names the index
  // and the current count.
  struct Case {
    std::function<void()> access;
    const char* description;
  } cases[] = {
      {[&] { m.atom(11); }, "Index 11 is out of range: the model has 11 atoms."},
      {[&] { model->atom(-1); }, "Index -1 is out of range: the model has 11 atoms."},
      {[&] { m.bond(9); }, "Index 9 is out of range: the model has 9 bonds."},
      {[&] { model->molecule(2); }, "Index 2 is out of range: the model has 2 molecules."},
      {[&] { m.residue(-3); }, "Index -3 is out of range: the model has 2 residues."},
      {[&] { model->joint(4); }, "Index 4 is out of range: the model has 4 joints."},
  };
  for (const Case& c : cases) EXPECT_EQ(flaw_description(c.access), c.description);
  // Index 10, the last valid one, succeeds and is the water's second hydrogen.
  EXPECT_STREQ(m.atom(10).element().symbol(), "H");
}

TEST_F(Models, adds_keep_the_order_and_announce_nothing) {
  build_sample();
  EXPECT_EQ(elements(), "NCCONCCOOHH");
  // Bonds are listed as index pairs: 0 to 7 form the chain, 8 to 10 the water.
  EXPECT_EQ(bonds_of(*model), (std::vector<std::string>{"0-1", "1-2", "2-3", "2-4", "4-5", "5-6", "6-7", "8-9", "8-10"}));
  EXPECT_EQ(model->molecule(0).atom_count(), 8);
  EXPECT_STREQ(model->residue(1).name().c_str(), "GLY");
  EXPECT_EQ(&model->joint(2).stub(), &model->atom(4));
  EXPECT_TRUE(hints.empty());

  // Adding a null object of any kind throws Flaw, and none of the five attempts changes the atom
  // count.
  for (auto add : std::vector<std::function<void()>>{
           [&] { model->add_atom(nullptr); }, [&] { model->add_bond(nullptr); },
           [&] { model->add_molecule(nullptr); }, [&] { model->add_residue(nullptr); },
           [&] { model->add_joint(nullptr); }})
    EXPECT_THROW(add(), QV::Flaw);
  EXPECT_EQ(model->atom_count(), 11);
}

TEST_F(Models, move_and_rotate_move_every_atom_with_its_own_renewal_and_announce_one_move) {
  Atom& a = atom("C", 1, 0, 0);
  Atom& b = atom("O", 0, 2, 0);
  int a_moves = 0, b_moves = 0;
  a.kit().position_listeners().attach(new Counting_command(a_moves));
  b.kit().position_listeners().attach(new Counting_command(b_moves));

  // a goes from (1,0,0) to (1.5,-1,2) and b from (0,2,0) to (0.5,1,2); each atom's own listener
  // runs once and the model announces a single moved hint, not one per atom.
  model->move(QV::Vector_3D_impl(0.5, -1, 2));
  EXPECT_DOUBLE_EQ(a.x(), 1.5);
  EXPECT_DOUBLE_EQ(a.y(), -1);
  EXPECT_DOUBLE_EQ(b.z(), 2);
  EXPECT_EQ(a_moves, 1);
  EXPECT_EQ(b_moves, 1);
  EXPECT_EQ(hints, std::vector<int>{Model_event::moved});

  hints.clear();
  a.set_position(1, 0, 0);
  b.set_position(0, 2, 0);
  // A quarter turn about z takes a from (1,0,0) to (0,1,0) and b from (0,2,0) to (-2,0,0).
  model->rotate(QV::Vector_3D_impl(0, 0, 3), std::acos(-1.0) / 2);  // any length gives the axis
  EXPECT_NEAR(a.x(), 0, 1e-12);
  EXPECT_NEAR(a.y(), 1, 1e-12);
  EXPECT_NEAR(b.x(), -2, 1e-12);
  EXPECT_NEAR(b.y(), 0, 1e-12);
  // The count reaches 2 only from the move and the rotation: the set_position resets before the
  // rotation added none.
  EXPECT_EQ(a_moves, 2);
  EXPECT_EQ(hints, std::vector<int>{Model_event::moved});
}

TEST_F(Models, a_move_by_a_vector_that_is_not_finite_moves_nothing) {
  Atom& a = atom("C", 1, 2, 3);
  // A NaN component makes move throw before any atom moves, and no hint is fired.
  EXPECT_THROW(model->move(QV::Vector_3D_impl(std::nan(""), 0, 0)), QV::Flaw);
  EXPECT_DOUBLE_EQ(a.x(), 1);
  EXPECT_TRUE(hints.empty());
}

TEST_F(Models, clear_empties_the_picked_list_and_deletes_everything_with_one_announcement) {
  build_sample();
  // Atom 3 is both in the picked list and flagged as picked, so clear must deal with a selection
  // that points into the model.
  std::deque<Atom*>& picked = model->kit().selection().picked();
  picked.push_back(&model->atom(3));
  model->atom(3).kit().set_picked(true);

  model->clear();
  // After clear the picked list holds no pointer to a deleted atom.
  EXPECT_TRUE(picked.empty());
  EXPECT_EQ(model->atom_count() + model->bond_count() + model->molecule_count() + model->residue_count() +
                model->joint_count(),
            0);
  EXPECT_EQ(hints, std::vector<int>{Model_event::changed});
  // The emptied model is built again as before.
  build_sample();
  EXPECT_EQ(elements(), "NCCONCCOOHH");
}

// Restraints and rigid-body joints name atoms: clearing the model takes them away with the atoms,
// so evaluating the model's terms afterwards reads no deleted atom.
TEST_F(Models, clear_deletes_the_restraints_and_rigid_body_joints_on_its_atoms) {
  build_sample();
  QV::Model_kit& kit = model->kit();
  QV::Atom& s = model->atom(0);
  QV::Atom& t = model->atom(1);
  QV::Atom& d = model->atom(2);
  kit.interactions().add(new QV::Distance_restraint(s, model->atom(8), 3.0, 10.0));
  kit.rigid_body().add_float_joint(new QV::Float_joint(s.position(), t.position(), d.position(), s, t, d,
                                                       QV::Own<QV::Atom_group>(new QV::Arbitrary_atom_group)));
  kit.interactions().use_member = false;
  // A nonzero energy before clear shows the restraint is counted, so the zero afterwards comes
  // from removing it.
  EXPECT_GT(kit.interactions().energy(), 0.0);

  model->clear();
  EXPECT_EQ(kit.interactions().term_count(), 0);
  EXPECT_EQ(kit.rigid_body().joint_count(), 0);
  EXPECT_EQ(kit.rigid_body().float_count(), 0);
  EXPECT_EQ(kit.interactions().energy(), 0.0);
}

TEST_F(Models, forget_empties_the_lists_and_leaves_the_objects_to_whoever_holds_them) {
  Atom* a = &atom("C");
  Atom* b = &atom("O", 1.2);
  QV::Bond* ab = &bond(*a, *b);
  QV::Molecule* m = &molecule({a, b});
  // forget empties the model's lists without deleting the objects or announcing anything; from
  // here the test owns them and deletes them itself.
  model->forget();
  EXPECT_EQ(model->atom_count() + model->bond_count() + model->molecule_count(), 0);
  EXPECT_TRUE(hints.empty());
  // Still alive and still related; now this test owns them.
  EXPECT_EQ(a->bound_count(), 1);
  EXPECT_EQ(m->atom_count(), 2);
  delete m;
  delete ab;
  delete a;
  delete b;
}

TEST_F(Models, while_suspended_changes_happen_and_no_listener_runs) {
  build_sample();
  // While suspended is nonzero, the operations below still change the model but no listener runs.
  model->kit().suspended = 1;
  model->move(QV::Vector_3D_impl(1, 0, 0));
  model->rotate(QV::Vector_3D_impl(0, 0, 1), 1.0);
  // multiply(1) doubles the 11 atoms to 22; merging a clone of that then gives 44, and one removal
  // plus one purged dead atom leave 42.
  model->multiply(1);
  EXPECT_EQ(model->atom_count(), 22);
  std::unique_ptr<QV::Model> other(model->clone());
  model->merge(*other);
  EXPECT_EQ(model->atom_count(), 44);
  model->remove_atom(model->atom(0));
  model->atom(0).set_dead(true);
  model->purge();
  EXPECT_EQ(model->atom_count(), 42);
  model->clear();
  EXPECT_EQ(model->atom_count(), 0);
  EXPECT_TRUE(hints.empty());

  model->kit().suspended = 0;
  // With nothing left to purge, purge still fires one changed hint once the suspension ends.
  model->purge();
  EXPECT_EQ(hints, std::vector<int>{Model_event::changed});
}

TEST_F(Models, atom_by_id_finds_the_atom_and_a_miss_fails_with_a_move_announced_only_by_the_read_only_form) {
  build_sample();
  Atom& water_oxygen = model->atom(8);
  EXPECT_EQ(&model->atom_by_id(water_oxygen.id()), &water_oxygen);
  const QV::Model& read_only = *model;
  EXPECT_EQ(&read_only.atom_by_id(water_oxygen.id()), &water_oxygen);
  EXPECT_TRUE(hints.empty());

  // The global Atom prototype's ID belongs to no atom of the model, so it is a guaranteed miss.
  const QV::ID& stranger = QV::prototype<QV::Atom>().id();
  EXPECT_EQ(flaw_description([&] { model->atom_by_id(stranger); }), "No atom with such ID.");
  EXPECT_TRUE(hints.empty());
  // Only the const overload fires a moved hint on a miss; the non-const one stays silent.
  EXPECT_EQ(flaw_description([&] { read_only.atom_by_id(stranger); }), "No atom with such ID.");
  EXPECT_EQ(hints, std::vector<int>{Model_event::moved});
}

TEST_F(Models, joint_by_local_id_finds_the_first_joint_with_the_text) {
  build_sample();
  // Joints 1 and 3 share the local ID "x"; the lookup returns the lower index.
  model->joint(1).set_local_ID("x");
  model->joint(3).set_local_ID("x");
  EXPECT_EQ(&model->joint_by_local_id("x"), &model->joint(1));
  EXPECT_EQ(flaw_description([&] { model->joint_by_local_id("y"); }), "No joint with local ID 'y'.");
}

TEST_F(Models, release_molecule_hands_the_molecule_back_undeleted) {
  build_sample();
  QV::Molecule* water = &model->molecule(1);
  // release_molecule removes the molecule from the model without deleting it and hands it to the
  // caller, here owned by the unique_ptr.
  std::unique_ptr<QV::Molecule> released(model->release_molecule(*water));
  EXPECT_EQ(released.get(), water);
  EXPECT_EQ(model->molecule_count(), 1);
  EXPECT_EQ(released->atom_count(), 3);
  // Releasing a molecule the model no longer lists fails and leaves the remaining one in place.
  EXPECT_EQ(flaw_description([&] { model->release_molecule(*released); }), "No such reference.");
  EXPECT_EQ(model->molecule_count(), 1);
  EXPECT_TRUE(hints.empty());
}

TEST_F(Models, the_reserved_operation_always_fails) {
  EXPECT_EQ(flaw_description([&] { model->reserved(); }), "Fix me");
}

TEST_F(Models, file_operations_that_can_not_find_a_format_report_it_and_change_nothing) {
  build_sample();
  QV::Text used("none");
  // save returns false and leaves the used-format text unchanged when the name gives no format.
  EXPECT_FALSE(model->save("no_extension", "auto detect", &used, 0));
  model->load_replacing("a.unknown", "auto detect");
  model->load("a.unknown", "auto detect");
  model->pull_on("a.unknown", "auto detect");
  EXPECT_STREQ(used.c_str(), "none");
  EXPECT_EQ(elements(), "NCCONCCOOHH");
  // Four reports: one from save and one from each reading operation; index 1 is the first read's.
  EXPECT_EQ(user->reports.size(), 4u);
  EXPECT_EQ(user->reports.at(1), "error: Can not detect format of file 'a.unknown'.");
  // Only the three reading operations announce.
  EXPECT_EQ(hints, (std::vector<int>{0, 0, 0}));
}

TEST_F(Models, clear_names_empties_atom_names_and_the_ids_of_molecules_and_their_residues) {
  build_sample();
  model->atom(0).set_name("N1");
  model->atom(9).set_name("H1");
  model->molecule(0).set_ID("7");
  model->residue(0).set_ID("3");
  // This residue belongs to no molecule, so clear_names, which clears the IDs of molecules and
  // their residues, leaves its ID "9".
  QV::Residue& loose = residue({}, "LOOSE");  // in no molecule
  loose.set_ID("9");
  model->molecule(0).rebuild_residues();

  model->clear_names();
  EXPECT_FALSE(model->atom(0).has_name());
  EXPECT_FALSE(model->atom(9).has_name());
  EXPECT_STREQ(model->molecule(0).ID().c_str(), "");
  EXPECT_STREQ(model->residue(0).ID().c_str(), "");
  EXPECT_STREQ(loose.ID().c_str(), "9");
  EXPECT_TRUE(hints.empty());
}

TEST_F(Models, a_new_atom_prototype_is_what_new_atoms_are_cloned_from) {
  Atom* nitrogen = QV::prototype<QV::Atom>().clone(QV::Element("N"));
  nitrogen->set_charge(-0.5);
  // The model keeps the given object itself as its prototype; new atoms are cloned from it with
  // their own element, keeping the prototype's charge.
  model->set_atom_prototype(nitrogen);
  EXPECT_EQ(&model->atom_prototype(), nitrogen);
  QV::Default_builder builder;
  Atom& made = builder.add_atom(*model, QV::Element("S"));
  EXPECT_STREQ(made.element().symbol(), "S");
  EXPECT_DOUBLE_EQ(made.charge(), -0.5);

  // A null prototype throws and the previous prototype stays in use.
  EXPECT_THROW(model->set_atom_prototype(nullptr), QV::Flaw);
  EXPECT_EQ(&model->atom_prototype(), nitrogen);
  EXPECT_THROW(model->set_bond_prototype(nullptr), QV::Flaw);
}

TEST_F(Models, listeners_run_in_order_and_a_detached_one_is_deleted_after_the_firing) {
  std::vector<std::string> runs;
  Hint_action* self_detaching = nullptr;
  self_detaching = new Hint_action([&](Model_event::Hint) {
    runs.push_back("first");
    // Attaching with false detaches; the listener detaches itself while it is running, and
    // deletion waits until the firing ends.
    model->kit().attach(self_detaching, false);
  });
  model->kit().attach(self_detaching, true);
  bool attached = false;
  model->kit().attach(new Hint_action([&](Model_event::Hint) {
                        runs.push_back("second");
                        // The flag makes the second listener add the third only once; otherwise
                        // every firing would attach another one.
                        if (attached) return;
                        attached = true;
                        // Attached during a firing: runs in the same firing.
                        model->kit().attach(new Hint_action([&](Model_event::Hint) { runs.push_back("third"); }), true);
                      }),
                      true);
  model->kit().notify(Model_event::changed);
  EXPECT_EQ(runs, (std::vector<std::string>{"first", "second", "third"}));
  // The first listener is gone after its one run; the fixture's listener is the other remaining
  // one.
  EXPECT_EQ(model->kit().listener_count(), 3);  // the fixture's, second, third

  runs.clear();
  model->kit().notify(Model_event::force_field);
  EXPECT_EQ(runs, (std::vector<std::string>{"second", "third"}));
  EXPECT_EQ(hints, (std::vector<int>{Model_event::changed, Model_event::force_field}));
}

TEST_F(Models, detaching_a_listener_that_is_not_attached_fails_and_changes_nothing) {
  km_test::Hint_record stranger(hints);
  // Detaching a listener that was never attached fails with "No such reference."; attaching null
  // throws.
  EXPECT_EQ(flaw_description([&] { model->kit().attach(&stranger, false); }), "No such reference.");
  EXPECT_THROW(model->kit().attach(nullptr, true), QV::Flaw);
  EXPECT_EQ(model->kit().listener_count(), 1);
  model->purge();
  // Exactly one hint from purge shows that the stranger, which records into the same list, was
  // never attached.
  EXPECT_EQ(hints.size(), 1u);
}

TEST_F(Models, remove_atom_takes_the_atom_out_with_its_bonds_joints_and_places_and_announces_once) {
  build_sample();
  // Removing atom 2 drops its bonds 1-2, 2-3 and 2-4 and the two ALA joints it takes part in, and
  // every later atom moves down one index.
  Atom& doomed = model->atom(2);  // bonded to 1, 3 and 4; on the two joints of ALA
  model->kit().selection().picked().push_back(&doomed);
  model->kit().selection().picked().push_back(&model->atom(5));

  model->remove_atom(doomed);
  EXPECT_EQ(elements(), "NCONCCOOHH");
  EXPECT_EQ(bonds_of(*model), (std::vector<std::string>{"0-1", "3-4", "4-5", "5-6", "7-8", "7-9"}));
  EXPECT_EQ(model->joint_count(), 2);
  // The remaining first joint's stub was atom 4 before the removal and is now index 3.
  EXPECT_EQ(&model->joint(0).stub(), &model->atom(3));
  QV::Residue& ala = model->residue(0);
  EXPECT_EQ(indices(*model, ala), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ala.joint_count(), 0);
  EXPECT_EQ(model->residue(1).joint_count(), 2);
  EXPECT_EQ(indices(*model, model->molecule(0)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  // The removed atom leaves the picked list; the other picked atom, formerly 5, is now index 4.
  EXPECT_EQ(model->kit().selection().picked(), (std::deque<Atom*>{&model->atom(4)}));
  EXPECT_EQ(model->atom(1).bound_count(), 1);
  EXPECT_EQ(hints, std::vector<int>{Model_event::changed});
}

// Removing atom 6 does not purge atom 5, which was marked dead before; it stays in GLY until the
// next purge.
TEST_F(Models, remove_atom_leaves_atoms_marked_dead_earlier_in_place_for_the_next_purge) {
  build_sample();
  Atom& waiting = model->atom(5);
  waiting.set_dead(true);
  model->remove_atom(model->atom(6));
  QV::Residue& gly = model->residue(1);
  EXPECT_EQ(gly.atom_count(), 3);  // 4, 5 (still dead) and 7
  EXPECT_TRUE(waiting.is_dead());
  EXPECT_EQ(&gly.atom(1), &waiting);

  model->purge();
  // The purge removes the dead atom: "NCCONCCOOHH" without the former atoms 5 and 6 leaves
  // "NCCONOOHH".
  EXPECT_EQ(elements(), "NCCONOOHH");
  EXPECT_EQ(model->residue(1).atom_count(), 2);
}

TEST_F(Models, removing_an_atom_of_another_model_fails_and_changes_nothing) {
  build_sample();
  std::unique_ptr<QV::Model> other(model->clone());
  // An atom of another model is refused; neither model changes and the other's atom keeps its
  // bond.
  EXPECT_EQ(flaw_description([&] { model->remove_atom(other->atom(0)); }), "No such reference.");
  EXPECT_EQ(model->atom_count(), 11);
  EXPECT_EQ(other->atom_count(), 11);
  EXPECT_EQ(other->atom(0).bound_count(), 1);
  EXPECT_TRUE(hints.empty());
}

TEST_F(Models, a_detached_atom_leaves_its_model_through_its_owner_record) {
  build_sample();
  struct Told : QV::Aware<Atom> {
    explicit Told(int& n) : n_(&n) {}
    void detaching(Atom&) override { ++*n_; }
    int* n_;
  };
  int told = 0;
  Atom& water_oxygen = model->atom(8);
  // The observer counts detaching calls, so the test can see that the atom is told exactly once.
  water_oxygen.observers().adopt(new Told(told));

  // Detaching the water oxygen removes it together with its two bonds (9 to 7); the former
  // hydrogen 9, now index 8, keeps no bond.
  water_oxygen.detach();
  EXPECT_EQ(told, 1);
  EXPECT_EQ(elements(), "NCCONCCOHH");
  EXPECT_EQ(model->bond_count(), 7);
  EXPECT_EQ(model->molecule(1).atom_count(), 2);
  EXPECT_EQ(model->atom(8).bound_count(), 0);
  EXPECT_EQ(hints, std::vector<int>{Model_event::changed});

  // The atoms share the model's one record: the atom that went left it for the others.
  model->atom(8).detach();
  // After the hydrogen at index 8 and then the N at index 0 go, "NCCONCCOH" becomes "CCONCCOH".
  model->atom(0).detach();
  EXPECT_EQ(elements(), "CCONCCOH");
}
