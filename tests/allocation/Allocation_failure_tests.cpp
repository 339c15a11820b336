#include "ChemTools/Dynamics_link_impl.h"
#include "Interaction/Composite_interaction.h"
#include "Measures/Temperature_unit.h"
#include "Model/Model_kit.h"
#include "Atom/Atom.h"
#include "Atom/Atom_kit.h"
#include "Geometry/Vector_3D_impl.h"
#include "Util/Text.h"
#include "Simulations/MD_simulator.h"
#include "Simulations/Maxwell_boltzmann.h"
#include "allocation/Failing_allocation.h"
#include "core/Simulations/Dynamics_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string memory_report = "fatal: Can not make atoms pair list.\nThere is not enough memory for it.";

// Allocations from this size on are made to fail in turn: the records, lists and packed copies
// of the water cube, not the small texts of the reports.
constexpr std::size_t large = 1024;

class Allocation_failures : public km_test::Dynamics_run_fixture {
 protected:
  void SetUp() override {
    Dynamics_run_fixture::SetUp();
    QV::register_dynamics_link();
  }
  std::unique_ptr<QV::Model> water() { return smooth_water_cube(6); }  // 648 atoms: the pair search takes the cell grid
};

}  // namespace

// Running out of memory anywhere in an energy evaluation (the busy mark's records, the pair
// list, the packed copies) fails it with the list's lack of memory, thrown as text for whoever
// asked to tell once: no energy of 0 stands for the whole. Forces either fail the same way or
// are mended on the way (evaluated without the busy mark), whole. Either way nothing is reported
// here, the interactions are let go, and the next evaluation gives the energy and forces of
// before.
TEST_F(Allocation_failures, an_evaluation_that_can_not_allocate_fails_and_the_next_is_right) {
  const std::string memory_text = memory_report.substr(std::string("fatal: ").size());
  std::unique_ptr<QV::Model> reference = water();
  const double energy = reference->kit().interactions().energy();
  ASSERT_NE(energy, 0);
  reference->kit().interactions().compute();
  const QV::Vector_3D_impl force = reference->atom(7).kit().force();
  user.reports.clear();
  for (const bool forces : {false, true}) {
    int n = 1;
    for (;; ++n) {
      // A model of its own for each try: a second evaluation reuses the storage of the first.
      std::unique_ptr<QV::Model> m = water();
      QV::Composite_interaction& terms = m->kit().interactions();
      bool failed = false;
      std::string thrown = "nothing";
      {
        km_test::Failing_allocation fail(n, large);
        try {
          if (forces) terms.compute();
          else terms.energy();
        } catch (const QV::Text& text) {
          thrown = text.c_str();
        } catch (...) {
          thrown = "another kind";
        }
        failed = fail.failed();
      }
      if (!failed) break;
      if (forces && thrown == "nothing")
        EXPECT_EQ(m->atom(7).kit().force().x(), force.x()) << "allocation " << n;
      else
        EXPECT_EQ(thrown, memory_text) << forces << ", allocation " << n;
      EXPECT_TRUE(user.reports.empty()) << forces << ", allocation " << n;
      EXPECT_FALSE(terms.locked()) << forces << ", allocation " << n;
      user.reports.clear();
      EXPECT_EQ(terms.energy(), energy) << forces << ", allocation " << n;
      terms.compute();
      EXPECT_EQ(m->atom(7).kit().force().x(), force.x()) << forces << ", allocation " << n;
      EXPECT_TRUE(user.reports.empty()) << forces << ", allocation " << n;
    }
    EXPECT_GT(n, 3) << "the evaluation makes few large allocations";
  }
}

// A pair list that runs out of memory half made is not kept: when the atoms are back where the
// last whole list was made, the energy is that of before, not that of the pairs the half list
// holds.
TEST_F(Allocation_failures, a_list_half_made_when_memory_ran_out_is_not_kept) {
  const double energy = water()->kit().interactions().energy();
  int n = 1;
  for (;; ++n) {
    std::unique_ptr<QV::Model> m = water();
    QV::Composite_interaction& terms = m->kit().interactions();
    ASSERT_EQ(terms.energy(), energy);
    std::vector<double> start;
    for (int i = 0; i < m->atom_count(); ++i) start.insert(start.end(), {m->atom(i).x(), m->atom(i).y(), m->atom(i).z()});
    // Squeezed to half its size: every pair within reach, a list longer than the room it had.
    for (int i = 0; i < m->atom_count(); ++i) m->atom(i).set_position(0.5 * start[3 * i], 0.5 * start[3 * i + 1], 0.5 * start[3 * i + 2]);
    bool failed = false;
    {
      km_test::Failing_allocation fail(n, large);
      try {
        terms.energy();
      } catch (const QV::Text&) {
      }
      failed = fail.failed();
    }
    if (!failed) break;
    for (int i = 0; i < m->atom_count(); ++i) m->atom(i).set_position(start[3 * i], start[3 * i + 1], start[3 * i + 2]);
    user.reports.clear();
    EXPECT_EQ(terms.energy(), energy) << "allocation " << n;
    EXPECT_TRUE(user.reports.empty()) << "allocation " << n;
  }
  EXPECT_GT(n, 1) << "the squeezed list needs no more room";
}

// Running out of memory while a run starts (the subject's masses, the trajectory, the busy mark,
// the bonded lists, the pair lists of every level, the first forces) either fails the run, which
// then leaves the atoms where they were, or is reported and mended on the way, and the run
// gives the step it gives without the failure. Either way the interactions are let go and the
// next energy is that of the atoms' places; a run afterwards works.
TEST_F(Allocation_failures, a_run_that_can_not_allocate_at_its_start_fails_or_mends_and_the_next_works) {
  std::unique_ptr<QV::Model> m = water();
  QV::Composite_interaction& terms = m->kit().interactions();
  QV::MD_simulator& s = m->kit().first_simulator();
  QV::Temperature_unit t;
  t.value = 300;
  QV::set_maxwell_boltzmann_velocities(*m, t);
  const std::vector<double> before = state(*m);
  const double energy = terms.energy();
  for (const char* method : {"rRESPA_4", "Velocity_verlet"}) {
    s.set_method(method);
    s.set_steps(1);
    ASSERT_EQ(s.start(), 0) << method;
    const std::vector<double> after = state(*m);
    const double energy_after = terms.energy();
    set_state(*m, before);
    int n = 1, failed_runs = 0;
    for (;; ++n) {
      user.reports.clear();
      bool failed = false, thrown = false;
      {
        km_test::Failing_allocation fail(n, large);
        try {
          s.start();
        } catch (...) {
          thrown = true;
        }
        failed = fail.failed();
      }
      if (!failed) break;
      failed_runs += thrown;
      EXPECT_FALSE(terms.locked()) << method << ", allocation " << n;
      EXPECT_EQ(m->kit().busy, 0) << method << ", allocation " << n;
      if (!thrown) { EXPECT_FALSE(user.reports.empty()) << method << ", allocation " << n; }
      EXPECT_EQ(state(*m), thrown ? before : after) << method << ", allocation " << n;
      user.reports.clear();
      EXPECT_EQ(terms.energy(), thrown ? energy : energy_after) << method << ", allocation " << n;
      EXPECT_TRUE(user.reports.empty()) << method << ", allocation " << n;
      set_state(*m, before);
    }
    // The last try met no failure: a sound run.
    EXPECT_GT(failed_runs, 2) << method;
    EXPECT_EQ(state(*m), after) << method;
    set_state(*m, before);
  }
}

// Running out of memory while a run makes its pair lists is told as the energy tells it, not as
// the list operation that failed; what leaves the run is a Text, not the library's bad_alloc,
// and the interactions and the model are let go.
TEST_F(Allocation_failures, a_run_short_of_memory_tells_of_the_pair_list_and_throws_no_bad_alloc) {
  std::unique_ptr<QV::Model> m = water();
  QV::Composite_interaction& terms = m->kit().interactions();
  QV::MD_simulator& s = m->kit().first_simulator();
  QV::Temperature_unit t;
  t.value = 300;
  QV::set_maxwell_boltzmann_velocities(*m, t);
  const std::vector<double> before = state(*m);
  for (const char* method : {"rRESPA_4", "Velocity_verlet"}) {
    s.set_method(method);
    s.set_steps(2);
    int lists_told = 0;
    for (int n = 1;; ++n) {
      user.reports.clear();
      bool failed = false, bad_alloc = false;
      {
        km_test::Failing_allocation fail(n, large);
        try {
          s.start();
        } catch (const std::bad_alloc&) {
          bad_alloc = true;
        } catch (...) {
        }
        failed = fail.failed();
      }
      if (!failed) break;
      EXPECT_FALSE(bad_alloc) << method << ", allocation " << n;
      for (const std::string& r : user.reports)
        EXPECT_EQ(r.find("Model_as_md_subject::list"), std::string::npos) << method << ", allocation " << n << ": " << r;
      lists_told += static_cast<int>(std::count(user.reports.begin(), user.reports.end(), memory_report));
      EXPECT_FALSE(terms.locked()) << method << ", allocation " << n;
      EXPECT_EQ(m->kit().busy, 0) << method << ", allocation " << n;
      set_state(*m, before);
    }
    EXPECT_GT(lists_told, 0) << method;
  }
}
