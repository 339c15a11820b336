/*
 * Exercises Model_as_md_subject, the view of a Model that molecular dynamics integrators drive
 * through hints. The tests cover its inverse-mass table with the 10 amu floor, the cap on large
 * forces, kicks and drifts that skip frozen atoms, and the mapping of list and F hints onto
 * interaction operations. They also cover the reuse of pair lists within a run, the reporting of
 * wrong hints and the size checks on stored data. Fixed_forces supplies known forces, and
 * Md_subject restores the global settings some tests change.
 */
#include "ChemTools/Chemistry_link_impl.h"
#include "ChemTools/Dynamics_link_impl.h"
#include "Energy/List_interactions.h"
#include "Interaction/Composite_interaction.h"
#include "Interaction/Finite_energy.h"
#include "Interaction/Interaction_frame.h"
#include "Simulations/Dynamics_link.h"
#include "Simulations/Mass.h"
#include "Atom/Minimum_mass.h"
#include "Simulations/Model_as_md_subject.h"
#include "Storable/Chemistry_link.h"
#include "Util/Text.h"
#include "core/Simulations/Dynamics_fixture.h"
#include "support/Flaw_description.h"
#include "support/Recording_interaction.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// Sets each atom's total force to the vector given for it, and its level force to a tenth of it.
class Fixed_forces : public QV::Interaction_frame {
 public:
  // forces_ is indexed by atom number, so it needs at least one entry per atom of the model; the
  // model is held by reference and must outlive this term.
  Fixed_forces(QV::Model& m, std::vector<QV::Vector_3D_impl> f) : model_(m), forces_(std::move(f)) {}
  double energy() override { return 0; }
  void forces() override {
    for (int i = 0; i < model_.atom_count(); ++i) {
      model_.atom(i).kit().set_force(forces_[i]);
      QV::Vector_3D_impl level = forces_[i];
      level.scale(0.1);
      model_.atom(i).kit().set_multiple_time_step_force(level);
    }
  }
  QV::Text name() const override { return "Fixed"; }

 private:
  QV::Model& model_;
  std::vector<QV::Vector_3D_impl> forces_;
};

class Md_subject : public km_test::Dynamics_fixture {
 protected:
  // The force-cap test installs a chemistry link and turns cutting off, and the parameter test
  // registers a dynamics link; all three are put back here so later tests start from the defaults.
  void TearDown() override {
    QV::Chemistry_link::install(nullptr);
    QV::Dynamics_link::set(nullptr);
    QV::cut_large_forces_on = true;
    Dynamics_fixture::TearDown();
  }
  // Keeps only reports that begin with "fatal: " and strips those 7 characters, so "fatal: X"
  // becomes "X".
  std::vector<std::string> fatal_reports() const {
    std::vector<std::string> out;
    for (const std::string& r : user.reports)
      if (r.rfind("fatal: ", 0) == 0) out.push_back(r.substr(7));
    return out;
  }
};

TEST_F(Md_subject, inverse_masses_floor_light_atoms_at_10_amu) {
  // Atoms are placed 2 apart on the y axis: hydrogen, carbon and oxygen, with no bonds.
  build(*model, {{"H", HC, 0, 0, 0, 0}, {"C", CT, 0, 2, 0, 0}, {"O", O, 0, 4, 0, 0}}, {});
  QV::Model_as_md_subject subject(*model);
  ASSERT_EQ(subject.masses().count(), 3);
  EXPECT_EQ(subject.masses().inverse_mass[0], 0.1);
  EXPECT_DOUBLE_EQ(subject.masses().inverse_mass[1], 1 / model->atom(1).mass());
  EXPECT_NEAR(model->atom(1).mass(), 12.011, 0.01);
  EXPECT_DOUBLE_EQ(subject.masses().inverse_mass[2], 1 / model->atom(2).mass());
  // Three free atoms with three coordinates each give 9 degrees of freedom.
  EXPECT_EQ(subject.degrees_of_freedom(), 9.0);
  // The table takes the floor as it stands when it is made.
  const QV::Minimum_mass_setting off(false);
  EXPECT_EQ(subject.masses().inverse_mass[0], 0.1);
  // A subject made while the floor is off gives hydrogen its true inverse mass, 1 over about
  // 1.008.
  QV::Model_as_md_subject true_masses(*model);
  EXPECT_DOUBLE_EQ(true_masses.masses().inverse_mass[0], 1 / model->atom(0).mass());
  EXPECT_NEAR(model->atom(0).mass(), 1.008, 0.001);
}

TEST_F(Md_subject, forces_above_300_are_cut_and_the_first_cut_is_logged) {
  QV::Chemistry_link_impl::install();  // names the atom's type in the log
  add_gas(*model, 4);
  // One force sits exactly at 300, two are 600 in size along different axes, and one is zero, so
  // the cap is tested at, above and below its limit.
  model->kit().interactions().add(new Fixed_forces(
      *model, {QV::Vector_3D_impl(300, 0, 0), QV::Vector_3D_impl(0, 600, 0), QV::Vector_3D_impl(0, 0, -600),
               QV::Vector_3D_impl(0, 0, 0)}));
  // Equal starting velocities make the scaling applied to cut atoms visible: 3 becomes 2.7 and 2
  // becomes 1.8, a factor of 0.9.
  for (int i = 0; i < 4; ++i) model->atom(i).kit().set_velocity(1, 2, 3);
  QV::Model_as_md_subject subject(*model);
  log.clear();
  subject.F(5);
  const QV::Vector_3D_impl& exact = model->atom(0).kit().force();
  EXPECT_EQ(exact.x(), 300.0);  // exactly at the cap: kept
  EXPECT_EQ(model->atom(0).kit().velocity().x(), 1.0);
  // The force read back is the level force (a tenth of 600) times the logged factor 0.25.
  EXPECT_DOUBLE_EQ(model->atom(1).kit().force().y(), 15.0);  // 600 * 0.1 / 4
  EXPECT_DOUBLE_EQ(model->atom(1).kit().velocity().z(), 2.7);
  EXPECT_DOUBLE_EQ(model->atom(2).kit().force().z(), -15.0);
  EXPECT_DOUBLE_EQ(model->atom(2).kit().velocity().y(), 1.8);
  ASSERT_EQ(log.records().size(), 1u);
  EXPECT_EQ(log.records()[0], "!!! Force on atom 2 CT scaled by 0.25\n");  // the second atom, counted from 1
  subject.F(5);  // later cuts stay silent
  EXPECT_EQ(log.records().size(), 1u);

  // With cutting off, the force read back after F(5) is the full 600 again.
  QV::cut_large_forces_on = false;
  subject.F(5);
  EXPECT_EQ(model->atom(1).kit().force().y(), 600.0);
}

// Messages about one atom count atoms from 1, as every file does: here the second atom.
TEST_F(Md_subject, messages_about_an_atom_count_atoms_from_one) {
  add_gas(*model, 3);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  model->atom(1).kit().set_force(QV::Vector_3D_impl(nan, 0, 0));
  std::string force;
  try {
    // The NaN force sits on the atom with index 1, and the message names it as atom 2.
    QV::require_finite_forces(*model);
  } catch (const QV::Text& t) {
    force = t.c_str();
  }
  EXPECT_EQ(force.rfind("The force on atom 2 is not a finite number", 0), 0u) << force;

  // An infinite velocity makes the drift produce a position that is not a number, and the drift
  // reports that with the atom counted from 1.
  model->atom(1).kit().set_velocity(std::numeric_limits<double>::infinity(), 0, 0);
  QV::Model_as_md_subject subject(*model);
  EXPECT_EQ(km_test::flaw_description([&] { subject.drift(1.0); }),
            "Model_as_md_subject::drift - atom 2 would move to a position that is not a number.");
}

TEST_F(Md_subject, kicks_and_drifts_move_free_atoms_and_leave_frozen_ones) {
  add_gas(*model, 3);
  model->kit().interactions().add(new Fixed_forces(
      *model, {QV::Vector_3D_impl(1, 2, 3), QV::Vector_3D_impl(-4, 5, 6), QV::Vector_3D_impl(7, 8, 9)}));
  // The gas atoms start 3 apart on the x axis, so the frozen atom 2 sits at x = 6 and must stay
  // there with its velocity unchanged.
  model->atom(2).kit().set_frozen(true);
  for (int i = 0; i < 3; ++i) model->atom(i).kit().set_velocity(0.5, -0.25, 1);
  QV::Model_as_md_subject subject(*model);
  subject.F(5);
  subject.kick(0.2, 5);
  subject.drift(0.1);
  // The gas atoms share one element, so atom 0's dynamics mass serves for every atom.
  const double inverse = 1 / model->atom(0).dynamics_mass();
  // Hint 5 kicks with the total force: atom 1's -4 times the inverse mass times 0.2 is taken off
  // 0.5.
  EXPECT_DOUBLE_EQ(model->atom(1).kit().velocity().x(), 0.5 - 4 * inverse * 0.2);
  // Atom 1 starts at z = 0 and drifts by the kicked velocity 1 + 6·inverse·0.2 for 0.1.
  EXPECT_DOUBLE_EQ(model->atom(1).position().z(), (1 + 6 * inverse * 0.2) * 0.1);
  EXPECT_DOUBLE_EQ(model->atom(0).position().x(), 0 + (0.5 + 1 * inverse * 0.2) * 0.1);
  EXPECT_EQ(model->atom(2).kit().velocity().x(), 0.5);
  EXPECT_EQ(model->atom(2).position().x(), 6.0);
  EXPECT_EQ(model->atom(2).position().z(), 0.0);
  // A hint outside 0..5 kicks nothing.
  subject.kick(1.0, 6);
  EXPECT_DOUBLE_EQ(model->atom(1).kit().velocity().x(), 0.5 - 4 * inverse * 0.2);
}

TEST_F(Md_subject, lists_and_forces_go_to_the_interaction_operations_of_their_hint) {
  std::vector<std::string> journal;
  model->kit().interactions().add(new km_test::Recording_interaction(journal, "r"));
  add_gas(*model, 2);
  QV::Model_as_md_subject subject(*model);
  // In the expected journal, hints 4 and 1 both make the plain list with the skin, hint 5 makes
  // the term's own list, and hints 3 and 0 make a long list reaching R plus the skin (8.7 and
  // 4.5). Hint 2 makes a switching list of 4.5 + 0.5.
  subject.list(4, 1.0);
  subject.list(1, 1.0);
  subject.list(5, 0.5);
  subject.list(3, 8.0, 0.7);
  subject.list(2, 4.5, 0.5);
  subject.list(0, 4.0, 0.5);
  // For forces, hint 4 adds the long force, hints 3 and 2 add switching forces with R and the
  // switch distance, hint 0 adds the short force, and hint 5 prepares the term and then computes
  // all forces.
  subject.F(4);
  subject.F(3, 8.0, 3.5);
  subject.F(2, 4.5, 3.5);
  subject.F(0);
  subject.F(5, 1, 1);
  subject.start();
  subject.finish();
  // start, finish and zero_virial reach the term as start, finish and clear.
  subject.zero_virial();
  const std::vector<std::string> expected = {
      "r make_list 1",           "r make_list 1",          "r make_own_list 0.5",   "r make_long_list 8.7",
      "r make_switching_list 5", "r make_long_list 4.5",   "r add_long_force",      "r add_switching_force 8 3.5",
      "r add_switching_force 4.5 3.5", "r add_short_force", "r prepare", "r forces", "r start", "r finish", "r clear"};
  EXPECT_EQ(journal, expected);
  model->kit().interactions().remove_all();  // the term writes into the journal as it goes
}

// During a run a list asked for again is made again only when an atom has moved more than half
// its skin since it was made, or it is asked for with another radius or skin: a list that holds
// every pair within the radius gives the same forces. A new run makes each list anew.
TEST_F(Md_subject, a_run_makes_a_list_again_only_when_it_may_miss_a_pair) {
  std::vector<std::string> journal;
  model->kit().interactions().add(new km_test::Recording_interaction(journal, "r"));
  add_gas(*model, 2);
  QV::Model_as_md_subject subject(*model);
  const auto move_first_atom = [&](double dx) {
    QV::Atom& a = model->atom(0);
    a.set_position(a.x() + dx, a.y(), a.z());
  };
  // The run has to be started for list reuse to apply; the journal is cleared so only list calls
  // are counted.
  subject.start();
  journal.clear();
  subject.list(4, 1.0);
  subject.list(3, 8.0, 0.7);
  subject.list(2, 4.5, 0.5);
  const std::vector<std::string> all = {"r make_list 1", "r make_long_list 8.7", "r make_switching_list 5"};
  EXPECT_EQ(journal, all);
  journal.clear();
  subject.list(4, 1.0);
  subject.list(3, 8.0, 0.7);
  subject.list(2, 4.5, 0.5);
  EXPECT_TRUE(journal.empty()) << journal.front();
  move_first_atom(0.3);  // more than half the short list's skin only
  subject.list(4, 1.0);
  subject.list(3, 8.0, 0.7);
  subject.list(2, 4.5, 0.5);
  const std::vector<std::string> short_only = {"r make_switching_list 5"};
  EXPECT_EQ(journal, short_only);
  journal.clear();
  move_first_atom(0.3);  // 0.6 from where the long and medium lists were made
  subject.list(4, 1.0);
  subject.list(3, 8.0, 0.7);
  const std::vector<std::string> both = {"r make_list 1", "r make_long_list 8.7"};
  EXPECT_EQ(journal, both);
  journal.clear();
  subject.list(4, 2.0);  // another skin
  subject.list(3, 6.0, 0.7);  // another radius
  const std::vector<std::string> changed = {"r make_list 2", "r make_long_list 6.7"};
  EXPECT_EQ(journal, changed);
  journal.clear();
  // Finishing and starting again forgets the earlier lists, so the same request makes its list
  // anew.
  subject.finish();
  subject.start();
  journal.clear();
  subject.list(4, 2.0);
  const std::vector<std::string> anew = {"r make_list 2"};
  EXPECT_EQ(journal, anew);
  model->kit().interactions().remove_all();  // the term writes into the journal as it goes
}

TEST_F(Md_subject, wrong_hints_are_reported_with_the_operation_and_fail) {
  add_gas(*model, 2);
  QV::Model_as_md_subject subject(*model);
  // Hint 1 takes only a skin, while hint 2 needs a radius as well; each mismatched call fails with
  // the operation's name.
  EXPECT_EQ(km_test::flaw_description([&] { subject.list(1, 8.0, 0.5); }), "Model_as_md_subject::list - Wrong hint");
  EXPECT_EQ(km_test::flaw_description([&] { subject.list(2, 0.5); }), "Model_as_md_subject::list - Wrong hint");
  EXPECT_EQ(km_test::flaw_description([&] { subject.F(2); }), "Model_as_md_subject::F - Wrong hint");
  EXPECT_EQ(km_test::flaw_description([&] { subject.F(1, 8, 3.5); }), "Model_as_md_subject::F - Wrong hint");
  EXPECT_EQ(km_test::flaw_description([&] { subject.extract_long(0); }),
            "Model_as_md_subject::extract_long - Wrong hint");
  // Four fatal reports result from five failed calls: the extract_long failure adds none.
  const std::vector<std::string> expected = {"Model_as_md_subject::list (Hint 1, double R=8, double skin=0.5)",
                                             "Model_as_md_subject::list (Hint 2, double skin=0.5)",
                                             "Model_as_md_subject::F (Hint 2)",
                                             "F (Hint 1, double R=8, double Switching=3.5)"};
  EXPECT_EQ(fatal_reports(), expected);
}

TEST_F(Md_subject, a_substep_kick_after_clearing_the_moment_takes_the_whole_long_force) {
  add_gas(*model, 2);
  model->kit().interactions().add(
      new Fixed_forces(*model, {QV::Vector_3D_impl(10, -20, 30), QV::Vector_3D_impl(-5, 5, 40)}));
  QV::Model_as_md_subject subject(*model);
  subject.F(5);
  // After extract_long(1) the moment holds the level force, a tenth of the total: 3 on atom 0's z
  // axis and -0.5 on atom 1's x axis, which the kick of 0.5 then multiplies.
  subject.extract_long(1);  // the level force: a tenth of the total
  subject.clear_moment(2);
  subject.kick(3, 0.5, 1);
  const double inverse = 1 / model->atom(0).dynamics_mass();
  EXPECT_DOUBLE_EQ(model->atom(0).kit().velocity().z(), 3.0 * inverse * 0.5);
  EXPECT_DOUBLE_EQ(model->atom(1).kit().velocity().x(), -0.5 * inverse * 0.5);
}

// Stored forces and configurations are read only when they hold one entry per atom.
TEST_F(Md_subject, stored_forces_and_configurations_are_checked_against_the_atom_count) {
  add_gas(*model, 2);
  QV::Model_as_md_subject subject(*model);
  for (const int hint : {1, 2, 3, 4}) {
    // Hints 1 to 4 kick from stored forces, and none are stored yet, so each of these kicks fails
    // with a size message.
    const std::string d = km_test::flaw_description([&] { subject.kick(0.5, hint); });
    EXPECT_NE(d.find("Model_as_md_subject: the "), std::string::npos) << hint << ": " << d;
  }
  subject.extract_long(1);
  // extract_long alone does not fill the moments; without clear_moment they hold 0 atoms.
  EXPECT_NE(km_test::flaw_description([&] { subject.kick(2, 0.5, 1); }).find("moments hold 0 atoms"),
            std::string::npos);
  EXPECT_NE(km_test::flaw_description([&] { subject.restore_configuration(); }).find("kept configuration holds 0"),
            std::string::npos);
  subject.keep_configuration();
  // Restoring brings atom 0 back from (5, 5, 5) to its kept x of 0.
  model->atom(0).set_position(5, 5, 5);
  subject.restore_configuration();
  EXPECT_EQ(model->atom(0).position().x(), 0.0);
  // An atom added after the subject was made has no inverse mass.
  add_gas(*model, 1);
  EXPECT_NE(km_test::flaw_description([&] { subject.kick(0.5, 5); }).find("the masses hold 2 atoms, the model 3"),
            std::string::npos);
  EXPECT_NE(km_test::flaw_description([&] { subject.restore_configuration(); }).find("holds 2 atoms, the model 3"),
            std::string::npos);
}

// Five atoms 3 A apart in a row: 4 pairs at 3 A, 3 at 6 A, 2 at 9 A and 1 at 12 A.
TEST_F(Md_subject, the_pair_list_sizes_count_the_pairs_within_each_lists_reach) {
  add_gas(*model, 5);
  // Real pair lists replace the default interactions, so pair_list_entries counts actual pairs.
  model->kit().interactions().set_member(new QV::List_interactions(*model));
  QV::Model_as_md_subject subject(*model);
  for (int list = 0; list <= 4; ++list) EXPECT_EQ(subject.pair_list_entries(list), 0) << "before any list";
  subject.list(QV::MD_subject::long_again, 100.0);       // every pair
  subject.list(QV::MD_subject::medium_list, 8.0, 0.7);   // within 8.7 A
  subject.list(QV::MD_subject::short_list, 4.5, 0.5);    // within 5 A
  // Entry 3 counts the long_again list (all 10 pairs), entry 2 the 3 A and 6 A pairs within 8.7,
  // and entry 1 the 3 A pairs within 5.
  EXPECT_EQ(subject.pair_list_entries(3), 10);
  EXPECT_EQ(subject.pair_list_entries(2), 4 + 3);
  EXPECT_EQ(subject.pair_list_entries(1), 4);
  EXPECT_EQ(subject.pair_list_entries(0), 0);
  EXPECT_EQ(subject.pair_list_entries(4), 0);
}

TEST_F(Md_subject, missing_parameters_fail_the_forces_unless_ad_hoc) {
  QV::register_dynamics_link();
  // The carbon has type 0, so the C–O bond finds no parameters.
  build(*model, {{"C", 0, 0, 0, 0, 0}, {"O", O, 0, 1.3, 0, 0}}, {{0, 1}});  // an untyped atom: no bond parameters
  model->kit().interactions().set_member(new QV::List_interactions(*model));
  QV::Model_as_md_subject subject(*model);
  bool failed = false;
  try {
    subject.F(5);
  } catch (const QV::Text& t) {
    failed = true;
    EXPECT_EQ(std::string(t.c_str()), "Force Field problem");
  }
  EXPECT_TRUE(failed);
  EXPECT_EQ(fatal_reports(), std::vector<std::string>{"Model_as_md_subject::F (Hint 5)"});
  // With ad_hoc set, the missing parameters no longer fail the forces; it is reset right after so
  // later tests see it off.
  QV::ad_hoc = true;
  EXPECT_NO_THROW(subject.F(5));
  QV::ad_hoc = false;

  // Energies: H is K + U, K from the dynamics masses.
  model->atom(1).kit().set_velocity(0.1, 0, 0);
  // Only atom 1 moves, at 0.1 on x, so K is half its dynamics mass times 0.01.
  const double K = 0.5 * model->atom(1).dynamics_mass() * 0.01;
  EXPECT_DOUBLE_EQ(subject.K(), K);
  EXPECT_DOUBLE_EQ(subject.H(), K + subject.U());
}

}  // namespace
