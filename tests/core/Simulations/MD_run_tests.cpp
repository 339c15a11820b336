/*
 * Drives the MD run loop against a Recording_subject, which writes the calls it receives into a
 * journal and sums its kicks and drifts, and checks the run's trace file, its step counts and the
 * pacing of view refreshes. The User_tree fixture gives a root whose Report/algorithm.log holds
 * the trace and a user whose reports collect fatal messages; trace() and fatal_reports() read them
 * back. The tests cover the order of calls in a short Velocity Verlet run, runs of zero or
 * negative length, stops and failures inside a run, refreshes timed by a hand clock, the phase
 * profile's step counter, the per-step sums of every registered method and the registry's ids and
 * captions.
 */
#include "Interaction/Phase_profile.h"
#include "Measures/Physical_constants.h"
#include "Simulations/Barostat.h"
#include "Simulations/EFRL.h"
#include "Simulations/Leapfrog.h"
#include "Simulations/MD.h"
#include "Simulations/MD_method.h"
#include "Simulations/Multiple_time_step.h"
#include "Simulations/Thermostat.h"
#include "Util/Text.h"
#include "core/Simulations/Recording_subject.h"
#include "support/Flaw_description.h"
#include "support/Hand_clock.h"
#include "support/User_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

namespace {

using km_test::Recording_subject;

// A command made of a function.
class Call : public QV::Command {
 public:
  // The function is moved in and runs each time the command executes; tests adopt such commands
  // into step_finished, finish_commands or the profile's listeners.
  explicit Call(std::function<void()> f) : f_(std::move(f)) {}
  void execute() override { f_(); }

 private:
  std::function<void()> f_;
};

// A thermostat that fails in the application of the given number (counting from 1).
class Failing_thermostat : public QV::No_thermostat {
 public:
  // when_ counts from 1: with 5, the first four thermalize calls pass and the fifth throws the
  // text "too hot".
  explicit Failing_thermostat(int when) : when_(when) {}
  void thermalize() override {
    if (++count == when_) throw QV::Text("too hot");
  }
  // Public so a test can read how many times thermalize ran, the failing call included.
  int count = 0;

 private:
  int when_;
};

// Formats a number through QV::Text as the trace prints it, so expected lines can be built from
// computed values; half the default time step prints as 0.0102274.
std::string g(double v) { return QV::Text(v).c_str(); }

class MD_run : public km_test::User_tree {
 protected:
  // Reads the trace file line by line; if the file cannot be opened the list is empty.
  std::vector<std::string> trace() const {
    std::ifstream in(root() + "Report/algorithm.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Keeps only the reports that begin with "fatal: ", with that 7-character prefix cut off.
  std::vector<std::string> fatal_reports() const {
    std::vector<std::string> out;
    for (const std::string& r : user.reports)
      if (r.rfind("fatal: ", 0) == 0) out.push_back(r.substr(7));
    return out;
  }
  // Counts journal entries equal to the whole string, so "update" does not also count "update
  // final".
  int count(const std::string& entry) const {
    return static_cast<int>(std::count(subject.journal.begin(), subject.journal.end(), entry));
  }
  // One subject serves every run in a test, so tests reassign it or clear its journal before each
  // fresh run.
  Recording_subject subject;
};

TEST_F(MD_run, the_trace_holds_the_start_and_the_first_two_steps) {
  QV::Velocity_verlet method;
  QV::MD md(subject, method);
  // The default time step is 1 fs expressed in AKMA time units.
  EXPECT_DOUBLE_EQ(md.time_step(), 1e-15 / QV::AKMA_time_in_s);
  md.set_requested_steps(3);
  md.execute();
  const double dt = md.time_step(), h = dt / 2;
  // The start makes the list and the forces once. Each step then kicks half a step, drifts a whole
  // step, takes the forces and kicks again, and the sum after each kick grows by h. The list is
  // made again after the first drift but not after the second.
  const std::vector<std::string> expected = {
      "Simulation start.",
      "start  MD: Velocity Verlet",
      "start  MD: Velocity Verlet",
      "list       5 skin=0.5",
      "F       5",
      "begin 3 step cycle",
      "",
      "0 step",
      "",
      "kick    " + g(h) + "  \tsum = " + g(h),
      "drift   " + g(dt) + "  \tsum = " + g(dt),
      "list       5 skin=0.5",
      "F       5",
      "kick    " + g(h) + "  \tsum = " + g(2 * h),
      "",
      "1 step",
      "",
      "kick    " + g(h) + "  \tsum = " + g(3 * h),
      "drift   " + g(dt) + "  \tsum = " + g(2 * dt),
      "F       5",
      "kick    " + g(h) + "  \tsum = " + g(4 * h),
      "finish MD: Velocity Verlet",
      "Simulation finish."};
  EXPECT_EQ(trace(), expected);
  EXPECT_EQ(g(h), "0.0102274");
  EXPECT_FALSE(subject.locked);
  EXPECT_EQ(subject.journal.back(), "finish");
  // drift_sum still counts three whole drifts, one for each requested step, although the trace
  // shows only two steps.
  EXPECT_NEAR(md.drift_sum, 3 * dt, 1e-15);
}

TEST_F(MD_run, short_runs_end_the_cycle_in_the_trace_and_negative_step_counts_run_nothing) {
  {
    QV::Velocity_verlet method;
    QV::MD md(subject, method);
    md.set_requested_steps(2);
    md.execute();
    const std::vector<std::string> lines = trace();
    ASSERT_GE(lines.size(), 5u);
    // A two-step run closes its cycle with "end cycle", followed by two finish lines and the
    // simulation's own finish.
    const std::vector<std::string> tail(lines.end() - 4, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"end cycle", "finish MD: Velocity Verlet", "finish MD: Velocity Verlet",
                                              "Simulation finish."}));
  }
  {
    subject.journal.clear();
    QV::Position_verlet method;
    QV::MD md(subject, method);
    // With zero requested steps Position Verlet still starts, makes one final update, finishes and
    // logs "end cycle" once, but makes no half-step drift.
    md.set_requested_steps(0);
    md.execute();
    const std::vector<std::string> lines = trace();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "end cycle"), 1);
    EXPECT_EQ(count("update final"), 1);
    EXPECT_EQ(count("start"), 1);
    EXPECT_EQ(count("finish"), 1);
    EXPECT_EQ(count("drift " + g(md.time_step() / 2)), 0);
  }
  {
    subject.journal.clear();
    QV::Position_leapfrog method;
    QV::MD md(subject, method);
    md.set_requested_steps(0);
    // For Position leapfrog a request of zero gives steps() of -1, and such a run writes only the
    // simulation's start and finish and makes no call on the subject.
    EXPECT_EQ(md.steps(), -1);
    md.execute();
    EXPECT_EQ(trace(), (std::vector<std::string>{"Simulation start.", "Simulation finish."}));
    EXPECT_TRUE(subject.journal.empty());
  }
}

TEST_F(MD_run, a_stop_ends_the_run_after_the_step_in_progress_and_the_run_finishes) {
  QV::Velocity_verlet method;
  QV::MD md(subject, method);
  md.set_requested_steps(100);
  md.stop();  // a stop before the run does not prevent it
  int steps = 0, later = 0;
  md.step_finished.adopt(new Call([&] {
    // The first command stops the run from inside step 4; the second command of that step still
    // runs, so both count 4, and no fifth step starts.
    if (++steps == 4) md.stop();
  }));
  md.step_finished.adopt(new Call([&] { ++later; }));
  md.finish_commands.adopt(new Call([&] { subject.journal.push_back("finish command"); }));
  md.execute();
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(later, 4);
  // step_count equals the steps made, so the stop ended the run after the step that was in
  // progress.
  EXPECT_EQ(method.step_count, 4);
  EXPECT_EQ(count("update final"), 1);
  EXPECT_EQ(subject.journal.back(), "finish command");
  EXPECT_FALSE(md.is_running());
  md.assign_velocities();  // at the thermostat's target
  EXPECT_EQ(subject.journal.back(), "set_temperature");
  // idle runs the step_finished commands once more without making a step, which raises later to 5.
  md.idle();
  EXPECT_EQ(later, 5);
}

TEST_F(MD_run, a_failing_phase_is_reported_once_and_releases_the_busy_mark) {
  // Each case names the phase text expected after "MD::cycle  " in the single fatal report, and
  // arranges a failure in that phase.
  struct Case {
    const char* phase;
    std::function<void(QV::MD&, Failing_thermostat&)> arrange;
  };
  const std::vector<Case> cases = {
      {" in thermostat", [](QV::MD& md, Failing_thermostat& t) { md.set_thermostat(t); }},
      {" in step", [this](QV::MD& md, Failing_thermostat&) { subject.fail_on = "drift " + g(md.time_step()); }},
      {" in step_finished",
       [](QV::MD& md, Failing_thermostat&) { md.step_finished.adopt(new Call([] { throw "monitor failed"; })); }},
  };
  for (const Case& c : cases) {
    // The subject and the reports are reset for each case, so counts and reports from the previous
    // case do not carry over.
    subject = Recording_subject();
    user.reports.clear();
    QV::Velocity_verlet method;
    QV::MD md(subject, method);
    // The thermostat is built in every case to fit the common arrange signature, but only the
    // first case sets it on the run.
    Failing_thermostat thermostat(5);
    md.set_requested_steps(10);
    bool running_inside = false;
    // Records whether the run still calls itself running while step commands execute; this is
    // checked only in the thermostat case.
    md.step_finished.adopt(new Call([&] { running_inside = md.is_running(); }));
    c.arrange(md, thermostat);
    bool failed = false;
    try {
      md.execute();
    } catch (...) {
      failed = true;
    }
    EXPECT_TRUE(failed) << c.phase;
    EXPECT_FALSE(md.is_running()) << c.phase;
    // Exactly one fatal report is expected, and its text joins the cycle's name and the phase.
    EXPECT_EQ(fatal_reports(), std::vector<std::string>{std::string("MD::cycle  ") + c.phase});
    // The run is over: the interactions are no longer marked busy, and nothing finished.
    EXPECT_FALSE(subject.locked) << c.phase;
    EXPECT_EQ(count("finish"), 0) << c.phase;
    EXPECT_EQ(count("update final"), 0) << c.phase;
    if (std::string(c.phase) == " in thermostat") {
      // The fifth thermalize call threw, so the thermostat ran five times.
      EXPECT_EQ(thermostat.count, 5);
      EXPECT_TRUE(running_inside);
    }
  }
}

TEST_F(MD_run, the_views_are_refreshed_only_after_more_than_0_08_s) {
  km_test::Hand_clock clock;
  QV::Velocity_verlet method;
  QV::MD md(subject, method);
  // Steps of 0.07 s: the refresh comes after the second.
  md.step_finished.adopt(new Call([&clock] { clock.advance(0.07); }));
  md.set_requested_steps(3);
  md.execute();
  // At 0.07 s per step the time since the last refresh first exceeds 0.08 s after the second step
  // (0.14 s), which gives one plain update; the third step adds only 0.07 s, and the final update
  // follows at the end.
  EXPECT_EQ(count("update"), 1);
  EXPECT_EQ(count("update final"), 1);

  subject.journal.clear();
  // Clearing step_finished drops the 0.07 s command, so only the 0.09 s command advances the
  // clock.
  md.step_finished.clear();
  md.step_finished.adopt(new Call([&clock] { clock.advance(0.09); }));
  md.set_requested_steps(2);
  md.execute();
  // At 0.09 s per step both steps exceed the 0.08 s threshold, so there are two plain updates
  // besides the final one.
  EXPECT_EQ(count("update"), 2);
  // Each refresh drops the mark for the update and takes it again.
  const auto first = std::find(subject.journal.begin(), subject.journal.end(), "update");
  ASSERT_NE(first, subject.journal.end());
  EXPECT_EQ(*(first - 1), "unlock");
  EXPECT_EQ(*(first + 1), "lock");
}

TEST_F(MD_run, the_phase_profile_counts_steps_and_runs_its_listeners_after_each) {
  // The profile is a single shared instance, so its count is compared as the difference from its
  // value before the run. The listener is removed afterwards so that later runs do not call a
  // command whose captured counter has gone out of scope.
  QV::Phase_profile& profile = QV::Phase_profile::instance();
  const int before = profile.count;
  int heard = 0;
  Call* listener = new Call([&] { ++heard; });
  profile.listeners.adopt(listener);
  QV::Velocity_verlet method;
  QV::MD md(subject, method);
  md.set_requested_steps(7);
  md.execute();
  profile.listeners.remove(listener);
  EXPECT_EQ(heard, 7);
  EXPECT_EQ(profile.count - before, 7);
}

TEST_F(MD_run, every_method_kicks_and_drifts_one_time_step_per_step) {
  // Collects a pointer to every registered prototype; each one is cloned, so a run never works on
  // the registry's own object.
  for (QV::MD_method* prototype : [] {
         std::vector<QV::MD_method*> all;
         for (int i = 0; i < QV::md_method_registry().size(); ++i) all.push_back(&QV::md_method_registry().at(i));
         return all;
       }()) {
    std::unique_ptr<QV::MD_method> method(prototype->clone());
    // The multiple-time-step members kick per force level; their sums are checked level by level.
    if (dynamic_cast<QV::Multiple_time_step*>(method.get())) continue;
    subject = Recording_subject();
    QV::MD md(subject, *method);
    const int n = 9;
    md.set_requested_steps(n);
    md.execute();
    const double dt = md.time_step();
    const std::string id = method->id().c_str();
    // Over a whole run (start and finish included) each method moves by n steps.
    EXPECT_NEAR(subject.drifted, n * dt, 1e-12) << id;
    EXPECT_NEAR(subject.kicked, n * dt, 1e-12) << id;
    // Position leapfrog, Velocity leapfrog and Verlet make one step call fewer than requested, yet
    // their kicks and drifts still add up to n time steps.
    const bool one_less = id == "Position_leapfrog" || id == "Velocity_leapfrog" || id == "Verlet";
    EXPECT_EQ(method->step_count, one_less ? n - 1 : n) << id;
    // The list: once in the start, then at every period-th step call.
    const int period = id.find("EFRL") != std::string::npos ? 1 : id[0] == 'O' ? 2 : 4;
    // For n = 9 and a period of 4, the ceiling division gives (9 + 3) / 4 = 3, so 4 list entries;
    // a one-less method with period 4 makes 8 calls and gives 1 + (8 + 3) / 4 = 3.
    const int calls = one_less ? n - 1 : n;
    EXPECT_EQ(count("list 5 0.5"), 1 + (calls + period - 1) / period) << id;
    EXPECT_FALSE(subject.locked) << id;
  }
}

TEST_F(MD_run, position_leapfrog_and_verlet_make_one_step_call_fewer) {
  for (const char* id : {"Position_leapfrog", "Verlet"}) {
    subject = Recording_subject();
    std::unique_ptr<QV::MD_method> method(QV::create_md_method(id));
    QV::MD md(subject, *method);
    md.set_requested_steps(5);
    md.execute();
    EXPECT_EQ(method->step_count, 4) << id;
    EXPECT_NEAR(subject.kicked, 5 * md.time_step(), 1e-12) << id;
    // Verlet drifts in half steps, 10 of them in a 5-step run, while Position leapfrog makes only
    // 2 half-step drifts.
    EXPECT_EQ(count("drift " + g(md.time_step() / 2)), id == std::string("Verlet") ? 10 : 2) << id;
  }
}

// The registry order is fixed: row i must match registry entry i. A made method is a new object,
// not tied to any run (md is null), and its invariant() is false.
TEST(MD_methods, are_made_by_id_with_their_captions) {
  struct Row {
    const char *id, *caption, *short_name;
  };
  const std::vector<Row> rows = {
      {"Position_leapfrog", "Position leapfrog", "Position leapfrog"},
      {"Velocity_leapfrog", "Velocity leapfrog", "Velocity leapfrog"},
      {"Position_verlet", "Position Verlet", "Position Verlet"},
      {"Velocity_verlet", "Velocity Verlet", "Velocity Verlet"},
      {"Verlet", "Verlet", "Verlet"},
      {"MTS_MD", "Multiple time step", "MTS"},
      {"MTS_VV", "Multiple time step V.V.", "MTS VV"},
      {"rRESPA_4", "rRESPA 4-level", "rRESPA 4"},
      {"Shuffled", "Shuffled", "Shuffled"},
      {"MTS_VP", "Multiple time step V.P.", "MTS VP"},
      {"OPVL", "Optimized Position Verlet-Like", "OPVL"},
      {"OVVL", "Optimized Velocity Verlet-Like", "OVVL"},
      {"VEFRL", "Velocity Extended Forest-Ruth-Like", "VEFRL"},
      {"PEFRL", "Position Extended Forest-Ruth-Like", "PEFRL"},
      {"Classic_Euler", "Classic Euler", "Euler"},
      {"Position_Euler", "Position Euler", "Euler-P"},
      {"Velocity_Euler", "Velocity Euler", "Euler-V"},
      {"HMC", "Hybrid Monte Carlo", "HMC"},
      {"ATHMC", "Adaptive Temperature Hybrid Monte Carlo", "ATHMC"}};
  ASSERT_EQ(QV::md_method_registry().size(), static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(std::string(QV::md_method_registry().at(static_cast<int>(i)).id().c_str()), rows[i].id);
    std::unique_ptr<QV::MD_method> made(QV::create_md_method(rows[i].id));
    EXPECT_NE(made.get(), &QV::md_method_registry().at(static_cast<int>(i)));
    EXPECT_EQ(std::string(made->id().c_str()), rows[i].id);
    EXPECT_EQ(std::string(made->caption().c_str()), rows[i].caption);
    EXPECT_EQ(std::string(made->short_name().c_str()), rows[i].short_name);
    EXPECT_EQ(made->md, nullptr);
    EXPECT_FALSE(made->invariant());
  }
  // Ids are matched exactly: a caption such as "rRESPA 4" or an id in lower case is refused with a
  // flaw that names it.
  EXPECT_EQ(km_test::flaw_description([] { delete QV::create_md_method("rRESPA 4"); }),
            "rRESPA 4 - no such algorithm.");
  EXPECT_EQ(km_test::flaw_description([] { delete QV::create_md_method("velocity_verlet"); }),
            "velocity_verlet - no such algorithm.");
  QV::VEFRL v;
  // The expression reduces to 1 for any finite xi and chi, so the check passes only if both are
  // finite and small enough not to lose precision.
  EXPECT_NEAR(2 * v.xi() + 2 * v.chi() + 1 - 2 * (v.chi() + v.xi()), 1.0, 1e-15);
}

}  // namespace

namespace {

// The run refers to its method without owning it: the owner may delete the method first.
TEST_F(MD_run, outlives_a_method_deleted_before_it) {
  // The run is held outside the method's scope, so the method is destroyed before the run.
  std::unique_ptr<QV::MD> md;
  {
    QV::Velocity_verlet method;
    md.reset(new QV::MD(subject, method));
    md->set_requested_steps(1);
    md->execute();
    // Executing ties the method to its run through method.md.
    EXPECT_EQ(method.md, md.get());
  }
  md.reset();  // reads nothing of the deleted method (the sanitizer build checks)
  // Destroying the run after its method leaves exactly one final update in the journal, the one
  // made during execute.
  EXPECT_EQ(count("update final"), 1);
}

}  // namespace
