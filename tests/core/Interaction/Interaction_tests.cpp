/*
 * Checks the sequence shared by interaction terms. compute() runs clear, prepare, start, forces
 * and finish once. It takes and releases the term's busy mark around them when the term keeps one,
 * and leaves a mark set by an outer lock alone. Frame defaults are fixed too: a zero virial and
 * energy, clear() zeroing only the virial, a report line of name, tab and energy, no mark, and
 * list steps that do nothing. Each test registers a recording user, so any report compute made
 * would show.
 */
#include "Interaction/Interaction_frame.h"
#include "Interaction/Lock.h"

#include "Factory/Prototype_repository.h"
#include "IO/User.h"
#include "Util/Any.h"
#include "Util/Text.h"
#include "support/Log_capture.h"
#include "support/Recording_interaction.h"
#include "support/Recording_user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using km_test::Recording_interaction;
using QV::Text;

namespace {

using Journal = std::vector<std::string>;

class Interactions : public ::testing::Test {
 protected:
  // restart empties the prototype repository and forgets the current user before registering one,
  // so no test sees another's user; the log capture keeps this quiet.
  void SetUp() override { restart(&user); }
  void TearDown() override { restart(nullptr); }
  static void restart(QV::User* u) {
    km_test::Log_capture quiet;
    QV::Prototype_repository::instance().restart();
    QV::User::forget_instance();
    if (u) QV::Prototype_repository::instance().add(QV::Any(u));
  }
  km_test::Recording_user user;
  Journal journal;
};

// A term that keeps every default of the interface and the frame.
struct Plain_term : QV::Interaction_frame {
  double energy() override { return energy_ = 1.25; }
  void forces() override { ++forces_calls; }
  Text name() const override { return "Plain"; }
  void set_virial(double v) { virial_ = v; }
  int forces_calls = 0;
};

}  // namespace

TEST_F(Interactions, compute_runs_the_five_steps_once_in_order_and_leaves_a_frame_term_unmarked) {
  Recording_interaction term(journal, "H");
  term.compute();
  // A frame term keeps no mark, so the journal has no locked or set_locked entries.
  EXPECT_EQ(journal, (Journal{"H clear", "H prepare", "H start", "H forces", "H finish"}));
  EXPECT_TRUE(user.reports.empty());
}

TEST_F(Interactions, compute_holds_the_busy_mark_of_a_term_that_keeps_one) {
  Recording_interaction term(journal, "L");
  term.own_mark = true;
  term.compute();
  // The mark is checked and set before the first step, and cleared after the last.
  EXPECT_EQ(journal, (Journal{"L locked", "L set_locked 1", "L clear", "L prepare", "L start", "L forces",
                              "L finish", "L set_locked 0"}));
  EXPECT_FALSE(term.mark);
}

TEST_F(Interactions, compute_inside_an_outer_lock_keeps_the_outer_mark) {
  Recording_interaction term(journal, "L");
  term.own_mark = true;
  {
    // The outer lock sets the mark. Both compute calls find it set and leave it, so only the
    // lock's release clears it.
    QV::Lock<QV::Interaction> run(term);
    term.compute();
    term.compute();
    EXPECT_TRUE(term.mark);
  }
  EXPECT_FALSE(term.mark);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "L set_locked 1"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "L set_locked 0"), 1);
  EXPECT_EQ(journal.back(), "L set_locked 0");
}

TEST_F(Interactions, a_failing_step_ends_compute_releases_the_mark_and_passes_the_failure_on) {
  const char* steps[] = {"clear", "prepare", "start", "forces", "finish"};
  for (const char* step : steps) {
    journal.clear();
    Recording_interaction term(journal, "L");
    term.own_mark = true;
    // Each pass makes a different step throw a Text that names it.
    term.fail_in = step;
    std::string caught = "(nothing thrown)";
    try {
      term.compute();
    } catch (const Text& t) {
      caught = t.c_str();
    }
    EXPECT_EQ(caught, std::string("L failed in ") + step);
    EXPECT_FALSE(term.mark) << step;
    // The failing step is the last one run before the release.
    ASSERT_GE(journal.size(), 2u);
    // The entry before the release is the failing step, so no later step ran.
    EXPECT_EQ(journal[journal.size() - 2], std::string("L ") + step);
    EXPECT_EQ(journal.back(), "L set_locked 0");
    EXPECT_TRUE(user.reports.empty()) << "compute reports nothing of its own";
  }
}

TEST_F(Interactions, a_frame_starts_at_zero_and_clear_zeroes_the_virial_but_keeps_the_energy) {
  Recording_interaction term(journal, "T");
  double xx = -1, yy = -1, zz = -1;
  EXPECT_EQ(term.virial_components(xx, yy, zz), 0);
  EXPECT_EQ(xx, 0);
  EXPECT_EQ(yy, 0);
  EXPECT_EQ(zz, 0);
  EXPECT_EQ(term.stored_energy(), 0);

  // The arguments are the energy, the virial, then its xx, yy and zz components, as the checks
  // below read them back.
  term.set_results(-3.5, 12, 1, 2, 9);
  EXPECT_EQ(term.virial(), 12);
  EXPECT_EQ(term.virial_components(xx, yy, zz), 12);
  EXPECT_EQ(xx, 1);
  EXPECT_EQ(yy, 2);
  EXPECT_EQ(zz, 9);

  term.clear();
  EXPECT_EQ(term.stored_energy(), -3.5);
  EXPECT_EQ(term.virial(), 0);
  EXPECT_EQ(term.virial_components(xx, yy, zz), 0);
  EXPECT_EQ(xx, 0);
  EXPECT_EQ(yy, 0);
  EXPECT_EQ(zz, 0);
}

TEST_F(Interactions, a_frame_report_appends_name_tab_energy_and_newline) {
  struct Case {
    double energy;
    const char* line;
  };
  // Energies print with six significant digits, as -1234567 becoming -1.23457e+06 shows; the 7
  // passed to report changes none of these lines.
  const Case cases[] = {{2.5, "Harmonic\t2.5\n"},
                        {0, "Harmonic\t0\n"},
                        {-1234567.0, "Harmonic\t-1.23457e+06\n"},
                        {1e-20, "Harmonic\t1e-20\n"}};
  for (const Case& c : cases) {
    Recording_interaction term(journal, "Harmonic");
    term.set_results(c.energy, 0, 0, 0, 0);
    Text out = "before\n";
    term.report(out, 7);
    EXPECT_EQ(std::string(out.c_str()), std::string("before\n") + c.line);
  }
}

TEST_F(Interactions, a_frame_has_no_mark_of_its_own) {
  Plain_term term;
  // A frame answers true whatever set_locked was told, so a Lock on it finds the mark set and
  // never touches it.
  EXPECT_TRUE(term.locked());
  term.set_locked(false);
  EXPECT_TRUE(term.locked());
}

TEST_F(Interactions, the_default_short_force_is_the_full_force_and_the_other_list_steps_do_nothing) {
  Plain_term term;
  // add_short_force falls back to forces().
  term.add_short_force();
  EXPECT_EQ(term.forces_calls, 1);

  // The lists are opaque here: a term that does not use them must not touch them.
  alignas(16) unsigned char pair_bytes[64] = {};
  alignas(16) unsigned char switching_bytes[64] = {};
  auto& pairs = *reinterpret_cast<QV::Pair_list*>(pair_bytes);
  auto& switching = *reinterpret_cast<QV::Switching_list*>(switching_bytes);
  term.set_virial(4);
  term.add_switching_force(8, 3.5, switching);
  term.add_long_force(pairs);
  term.make_switching_list(switching, 4.5, switching);
  term.make_long_list(switching, 8, pairs);
  term.make_list(pairs, 1);
  term.make_own_list(1000000);
  term.start();
  term.finish();
  EXPECT_EQ(term.forces_calls, 1);
  // The virial set beforehand survives start, finish and every list step.
  EXPECT_EQ(term.virial(), 4);
  for (unsigned char b : pair_bytes) EXPECT_EQ(b, 0);
  for (unsigned char b : switching_bytes) EXPECT_EQ(b, 0);
}
